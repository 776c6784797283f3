"""gnuplot as the benches' yardstick: installed (gnuplot-nox) if it is missing, and timed on a plot."""

import os
import shutil
import subprocess
import time


def available():
    """Whether gnuplot is there, after installing it if it was missing and could be."""
    if not shutil.which("gnuplot"):
        installer = ["apt-get", "install", "-y", "-q", "gnuplot-nox"]
        if os.geteuid() != 0:
            installer = ["sudo", "-n"] + installer
        subprocess.run(installer, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    return shutil.which("gnuplot") is not None


def seconds(script, timeout=1800):
    """Seconds gnuplot takes to run script (its -e commands)."""
    t0 = time.monotonic()
    subprocess.run(["gnuplot", "-e", script], check=True, capture_output=True, timeout=timeout)
    return time.monotonic() - t0
