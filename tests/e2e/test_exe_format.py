"""korvex.exe is a 32-bit Windows GUI program that runs on Windows as it is:
PE32, Intel 80386, GUI subsystem, large-address-aware, and it imports nothing
but DLLs that every Windows installation has. With --loaded-late DLL,... those
DLLs, which the first paint does not need, are not in its import table: the
program loads them when it first calls them (test_startup.py sees that
happen).

Usage: test_exe_format.py EXE [--loaded-late DLL[,DLL...]]"""

import os
import re
import subprocess
import sys

# DLLs that ship with Windows itself (no compiler runtime, no mingw DLL).
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "advapi32.dll", "shell32.dll",
    "comctl32.dll", "winspool.drv", "ole32.dll", "oleaut32.dll", "shlwapi.dll", "msvcrt.dll",
    "version.dll", "imm32.dll", "uxtheme.dll", "ws2_32.dll", "winmm.dll", "msimg32.dll",
}


def pe_facts(path):
    objdump = os.environ.get("KORVEX_OBJDUMP") or "i686-w64-mingw32-objdump"
    out = subprocess.run([objdump, "-f", "-p", path], check=True, capture_output=True, timeout=60).stdout.decode()
    return {
        "format": re.search(r"file format (\S+)", out).group(1),
        "magic": re.search(r"^Magic\s+(\S+)", out, re.M).group(1),
        "machine": re.search(r"^architecture: ([^,\s]+)", out, re.M).group(1),
        "subsystem": re.search(r"^Subsystem\s+\S+\s+\((.*)\)", out, re.M).group(1),
        "characteristics": re.search(r"^Characteristics\s+(0x[0-9a-fA-F]+)", out, re.M).group(1),
        "dlls": sorted({m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}),
    }


def check(path, loaded_late=()):
    facts = pe_facts(path)
    problems = []
    if facts["format"] != "pei-i386" or facts["magic"] != "010b":
        problems.append("not PE32 (format %s, magic %s)" % (facts["format"], facts["magic"]))
    if facts["machine"] != "i386":
        problems.append("machine is %s, not Intel 80386" % facts["machine"])
    if "Windows GUI" not in facts["subsystem"]:
        problems.append("subsystem is %s, not Windows GUI" % facts["subsystem"])
    if not int(facts["characteristics"], 16) & 0x0020:
        problems.append("not large-address-aware (characteristics %s)" % facts["characteristics"])
    foreign = [dll for dll in facts["dlls"] if dll not in SYSTEM_DLLS and not dll.startswith("api-ms-win-")]
    if foreign:
        problems.append("imports DLLs that are not part of Windows: %s" % ", ".join(foreign))
    for dll in loaded_late:
        if dll in facts["dlls"]:
            problems.append("%s is loaded with the program, not when it is first used: a function of it is "
                            "missing from framework/win/LateImports.cpp" % dll)
    return facts, problems


def parse_arguments(argv):
    exe, loaded_late = os.environ.get("KORVEX_EXE", "build/korvex.exe"), []
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--loaded-late" and args:
            loaded_late += [dll.strip().lower() for dll in args.pop(0).split(",") if dll.strip()]
        else:
            exe = arg
    return exe, loaded_late


if __name__ == "__main__":
    exe, loaded_late = parse_arguments(sys.argv[1:])
    if not os.path.exists(exe):
        sys.exit("FAILED: %s does not exist" % exe)
    facts, problems = check(exe, loaded_late)
    print("%s: %s, %s, %s, imports %s" % (exe, facts["format"], facts["machine"], facts["subsystem"],
                                          ", ".join(facts["dlls"])))
    for problem in problems:
        print("FAILED: %s" % problem)
    sys.exit(1 if problems else 0)
