"""Shared pieces of the profile and command-line e2e tests: documents of the
program's format, the profile's place in the prefix's registry, and waiting
for the program to end."""

import os
import subprocess

import korvex_e2e as e2e

COMPANY_KEY = r"Software\Local AppWizard-Generated Applications"
APP_KEY = COMPANY_KEY + r"\korvex"
MRU_KEY = APP_KEY + r"\Recent File List"
SETTINGS_KEY = APP_KEY + r"\Settings"


def write_document(path, shapes=(("square", [(10, 10, 0), (200, 10, 0), (200, 200, 0), (10, 200, 0), (10, 10, 0)]),)):
    """A .kvx file of visible shapes [(name, points)]."""
    return e2e.write_kvx(path, [(name, True, points) for name, points in shapes])


def documents(s, *names):
    """Documents named names in the session's folder: [(unix path, Windows path)]."""
    out = []
    for name in names:
        path = write_document(os.path.join(s.workdir, name))
        out.append((path, e2e.wine_path(path)))
    return out


def reset_profile(s):
    """No profile at all, as for a user who never ran the program."""
    subprocess.run(["wine", "reg", "delete", "HKCU\\" + COMPANY_KEY, "/f"], capture_output=True, timeout=60)


def recent_files(s):
    """{value name (lower case): path} of "Recent File List" once the programs have ended and the
    registry is written; None when the key does not exist."""
    s.wait_for_registry()
    return s.registry_key(MRU_KEY)


def key_exists(s, key):
    """Whether the key is in the user's registry: the file lists a key without values only when it
    has no subkeys either, so a subkey counts too."""
    key = key.lower()
    return any(k == key or k.startswith(key + "\\") for k in s.registry())


def mru(*windows_paths):
    """The "Recent File List" values expected for these paths, File1 first."""
    return {"file%d" % (i + 1): p for i, p in enumerate(windows_paths)}


def main_title(doc_name):
    return "%s - korvex" % doc_name


def start(s, *args):
    """korvex.exe with args; its App (exit code from wait())."""
    return s.start(args=list(args))


def close_and_wait(app, window):
    """Closes the main window; the exit code of korvex.exe."""
    window.close()
    return app.wait()


def wait_gone(window):
    """Until the window is destroyed (also when it already is)."""
    e2e.wait_until(lambda: not window.exists(), what="%r to close" % window.title)


def visible_korvex_windows(s):
    """Titles of the visible top-level windows of korvex.exe now."""
    rows = s.probe("list")
    return [row[2] for row in rows if len(row) > 4 and row[4] == "1" and row[2].endswith("korvex")]
