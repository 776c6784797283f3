"""korvex.exe is a 32-bit Windows GUI program that runs on Windows as it is:
PE32, Intel 80386, GUI subsystem, large-address-aware, and it imports nothing
but DLLs that every Windows installation has. With --loaded-late DLL,... those
DLLs, which the first paint does not need, are not in its import table: the
program loads them when it first calls them (test_startup.py sees that
happen). With --debug-beside, the exe carries no debug info of its own but a
link to EXE.debug beside it, which matches it (the loader maps every section of
a PE image, the debug ones too).

Usage: test_exe_format.py EXE [--loaded-late DLL[,DLL...]] [--debug-beside]"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

# DLLs that ship with Windows itself (no compiler runtime, no mingw DLL).
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "advapi32.dll", "shell32.dll",
    "comctl32.dll", "winspool.drv", "ole32.dll", "oleaut32.dll", "shlwapi.dll", "msvcrt.dll",
    "version.dll", "imm32.dll", "uxtheme.dll", "ws2_32.dll", "winmm.dll", "msimg32.dll",
}


def tool(name):
    return os.environ.get("KORVEX_" + name.upper()) or "i686-w64-mingw32-" + name


def pe_facts(path):
    out = subprocess.run([tool("objdump"), "-f", "-p", "-h", path], check=True, capture_output=True,
                         timeout=60).stdout.decode()
    return {
        "format": re.search(r"file format (\S+)", out).group(1),
        "magic": re.search(r"^Magic\s+(\S+)", out, re.M).group(1),
        "machine": re.search(r"^architecture: ([^,\s]+)", out, re.M).group(1),
        "subsystem": re.search(r"^Subsystem\s+\S+\s+\((.*)\)", out, re.M).group(1),
        "characteristics": re.search(r"^Characteristics\s+(0x[0-9a-fA-F]+)", out, re.M).group(1),
        "dlls": sorted({m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}),
        "sections": re.findall(r"^\s*\d+\s+(\.\S+)\s+[0-9a-fA-F]{8}\s", out, re.M),
    }


def debug_link(path):
    """The (file name, CRC-32) that the exe's .gnu_debuglink names, or None."""
    with tempfile.TemporaryDirectory() as folder:
        dump, copy = os.path.join(folder, "link"), os.path.join(folder, "exe")
        done = subprocess.run([tool("objcopy"), "--dump-section", ".gnu_debuglink=" + dump, path, copy],
                              capture_output=True, timeout=60)
        if done.returncode != 0 or not os.path.exists(dump):
            return None
        with open(dump, "rb") as f:
            data = f.read()
    name = data.split(b"\0", 1)[0]
    crc_at = (len(name) + 1 + 3) // 4 * 4
    if crc_at + 4 > len(data):
        return None
    return name.decode(), struct.unpack_from("<I", data, crc_at)[0]


def debug_problems(path, facts):
    problems = []
    dwarf = [name for name in facts["sections"] if name.startswith(".debug_")]
    if dwarf:
        problems.append("carries its debug info (%s): the loader maps it at every start" % ", ".join(dwarf))
    link = debug_link(path)
    if not link:
        return problems + ["has no debug link to a .debug file beside it"]
    name, crc = link
    beside = os.path.join(os.path.dirname(os.path.abspath(path)), name)
    if name != os.path.basename(path) + ".debug":
        problems.append("links to %s, not to %s.debug" % (name, os.path.basename(path)))
    if not os.path.exists(beside):
        return problems + ["links to %s, which is not beside it" % name]
    with open(beside, "rb") as f:
        if zlib.crc32(f.read()) != crc:
            problems.append("%s beside it is not the one it links to (CRC-32 differs)" % name)
    return problems


def check(path, loaded_late=(), debug_beside=False):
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
    if debug_beside:
        problems += debug_problems(path, facts)
    return facts, problems


def parse_arguments(argv):
    exe, loaded_late, debug_beside = os.environ.get("KORVEX_EXE", "build/korvex.exe"), [], False
    args = list(argv)
    while args:
        arg = args.pop(0)
        if arg == "--loaded-late" and args:
            loaded_late += [dll.strip().lower() for dll in args.pop(0).split(",") if dll.strip()]
        elif arg == "--debug-beside":
            debug_beside = True
        else:
            exe = arg
    return exe, loaded_late, debug_beside


if __name__ == "__main__":
    exe, loaded_late, debug_beside = parse_arguments(sys.argv[1:])
    if not os.path.exists(exe):
        sys.exit("FAILED: %s does not exist" % exe)
    facts, problems = check(exe, loaded_late, debug_beside)
    print("%s: %s, %s, %s, imports %s" % (exe, facts["format"], facts["machine"], facts["subsystem"],
                                          ", ".join(facts["dlls"])))
    for problem in problems:
        print("FAILED: %s" % problem)
    sys.exit(1 if problems else 0)
