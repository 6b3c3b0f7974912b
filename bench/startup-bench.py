#!/usr/bin/env python3
"""Start-up time, resident memory and idle CPU of the program.

Starts build/app/P905-DAL with four virtual devices under its own Xvfb
screen (1920 x 1080) and its own session bus, then prints, each next to its
goal:
  - the time from the start of the process to the first frame on the screen
    (the program writes "first frame presented" to its debug output),
  - the resident memory 5 s after the start (and the mappings holding most of it),
  - the CPU used over 30 s while the window is shown (the four devices
    connected, their pictures animated), and over 30 s while it is hidden in
    the tray (the tray item's Activate, as a click on the icon).

Usage: bench/startup-bench.py [path to P905-DAL] [--seconds N] [--locale L]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

GOAL_START_MS = 300
GOAL_RSS_MB = 40
GOAL_HIDDEN_CPU = 0.3  # per cent of one core
GOAL_SHOWN_CPU = 2.0  # per cent of one core, with the device pictures animated
FIRST_FRAME_LINE = "first frame presented"
DEVICES = "mouse,keyboard-receiver,pad,headset"


def free_display():
    for number in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    raise RuntimeError("no free X display number")


def start_xvfb():
    number = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
        if time.monotonic() > deadline or xvfb.poll() is not None:
            raise RuntimeError("Xvfb did not start")
        time.sleep(0.05)
    return xvfb, f":{number}"


def start_session_bus(folder):
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                               f"--address=unix:dir={folder}"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    address = daemon.stdout.readline().strip()
    if not address:
        raise RuntimeError("dbus-daemon did not start")
    return daemon, address


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 (1-based); fields[0] is field 3.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def largest_mappings(pid, count=8):
    """The files (or kinds of anonymous memory) that hold the most resident memory."""
    totals = {}
    name = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for text in smaps:
            fields = text.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", text):
                name = os.path.basename(fields[5]) if len(fields) > 5 else "[anonymous]"
            elif fields[0] == "Rss:" and name is not None:
                totals[name] = totals.get(name, 0) + int(fields[1])
    return sorted(totals.items(), key=lambda item: -item[1])[:count]


def mapped_libraries(pid, wanted):
    with open(f"/proc/{pid}/maps") as maps:
        names = {line.split()[-1] for line in maps if "/" in line}
    return sorted(os.path.basename(n) for n in names if wanted(n))


def mapped_gl(pid):
    return mapped_libraries(pid, lambda n: "libGL" in n or "dri" in n.split("/") or "LLVM" in n)


def mapped_rsvg(pid):
    return mapped_libraries(pid, lambda n: "librsvg" in n)


def cpu_percent(pid, seconds):
    before_cpu, before = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - before_cpu) / (time.monotonic() - before)


def toggle_tray(env, pid):
    name = f"org.kde.StatusNotifierItem-{pid}-1"
    subprocess.run(["busctl", "--user", "call", name, "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                    "Activate", "ii", "0", "0"], env=env, check=True, stdout=subprocess.DEVNULL)


def line(label, value, unit, goal, within):
    verdict = "ok" if within else "OVER"
    print(f"{label:<34} {value:>9.2f} {unit:<3} goal {goal} {unit:<3} {verdict}")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?", default=os.path.join(root, "build", "app", "P905-DAL"))
    parser.add_argument("--seconds", type=float, default=30.0, help="length of each CPU measurement")
    parser.add_argument("--locale", default="C.UTF-8",
                        help="the desktop's locale (C.UTF-8 matches no language: the first, Chinese, is shown; "
                             "en_US.UTF-8 shows English)")
    args = parser.parse_args()
    if not os.access(args.program, os.X_OK):
        sys.exit(f"{args.program} is not built")

    home = tempfile.mkdtemp(prefix="p905-bench-")
    xvfb = bus = program = None
    try:
        xvfb, display = start_xvfb()
        bus, address = start_session_bus(home)
        env = dict(os.environ, DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address, P905_SIMULATE=DEVICES,
                   P905_DEBUG="1", XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
                   XDG_RUNTIME_DIR=home, LC_ALL=args.locale)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)

        first_frame = threading.Event()

        started = time.monotonic()
        program = subprocess.Popen([args.program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   text=True, errors="replace")

        def read_debug_output():
            for text in program.stderr:
                if FIRST_FRAME_LINE in text and not first_frame.is_set():
                    first_frame.shown_at = time.monotonic()
                    first_frame.set()

        reader = threading.Thread(target=read_debug_output, daemon=True)
        reader.start()
        # A build that does not report its first frame gets no start time.
        start_ms = 1000.0 * (first_frame.shown_at - started) if first_frame.wait(10) else float("nan")

        time.sleep(max(0.0, started + 5.0 - time.monotonic()))
        rss = resident_mb(program.pid)
        gl = mapped_gl(program.pid)
        rsvg = mapped_rsvg(program.pid)
        largest = largest_mappings(program.pid)

        shown_cpu = cpu_percent(program.pid, args.seconds)
        toggle_tray(env, program.pid)
        time.sleep(0.5)
        hidden_cpu = cpu_percent(program.pid, args.seconds)

        print(f"P905-DAL with {DEVICES} under Xvfb 1920x1080, locale {args.locale}")
        line("start to first frame", start_ms, "ms", GOAL_START_MS, start_ms <= GOAL_START_MS)
        line("resident memory after 5 s", rss, "MB", GOAL_RSS_MB, rss <= GOAL_RSS_MB)
        line(f"CPU shown over {args.seconds:g} s", shown_cpu, "%", GOAL_SHOWN_CPU, shown_cpu <= GOAL_SHOWN_CPU)
        line(f"CPU hidden in the tray over {args.seconds:g} s", hidden_cpu, "%", GOAL_HIDDEN_CPU,
             hidden_cpu <= GOAL_HIDDEN_CPU)
        print("GL driver libraries mapped:", ", ".join(gl) if gl else "none")
        print("SVG library mapped (the skin's pictures are pre-drawn):", ", ".join(rsvg) if rsvg else "none")
        print("largest resident mappings:", ", ".join(f"{name} {kb / 1024:.1f} MB" for name, kb in largest))
    finally:
        for process in (program, bus, xvfb):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
