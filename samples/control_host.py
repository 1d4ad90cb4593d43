#!/usr/bin/env python3
"""A small host that drives Dorvik live through `dorvik --control -`.

It shows a picture, asks its size, plays an animation script for a few
seconds and closes Dorvik, sending each command only once the answer of the
one before has come. Standard library only.

    control_host.py [--dorvik PATH] [--headless] [--seconds N] [PICTURE] [SCRIPT]
"""

import argparse
import os
import subprocess
import sys

SAMPLES = os.path.dirname(os.path.abspath(__file__))


class Dorvik:
    """A `dorvik --control -` child: commands go to its standard input, the
    event log and one answer a command come back on its standard output."""

    def __init__(self, dorvik, options):
        self.process = subprocess.Popen(
            [dorvik, "--control", "-"] + options,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def command(self, line):
        """Sends one command; returns the events it caused. A command that
        fails raises RuntimeError with Dorvik's message."""
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        events = []
        for answer in self.process.stdout:
            answer = answer.rstrip("\n")
            if answer.startswith("ok "):
                return events
            if answer.startswith("error "):
                raise RuntimeError(f"{line}: {answer.split(' ', 2)[2]}")
            events.append(answer)
        raise RuntimeError(f"{line}: dorvik ended")

    def result(self, line):
        """The number that a host message answered (`result NAME N`)."""
        for event in self.command(line):
            words = event.split()
            if words[:2] == ["result", line.split()[0]]:
                return int(words[2])
        raise RuntimeError(f"{line}: no result")

    def end(self):
        """Ends the host's input; returns Dorvik's exit status."""
        self.process.stdin.close()
        for event in self.process.stdout:
            print(event.rstrip("\n"))
        return self.process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dorvik", default="dorvik", help="the dorvik command")
    parser.add_argument("--headless", action="store_true", help="run Dorvik without a window")
    parser.add_argument("--seconds", type=int, default=5, help="how long the script plays")
    parser.add_argument("picture", nargs="?", default=os.path.join(SAMPLES, "village.pic"))
    parser.add_argument("script", nargs="?", default=os.path.join(SAMPLES, "demo.rud"))
    args = parser.parse_args()

    # The demo scene loads its next scene by name from the start directory.
    options = ["--workdir", os.path.dirname(os.path.abspath(args.script))]
    if args.headless:
        options.append("--headless")
    dorvik = Dorvik(args.dorvik, options)
    try:
        dorvik.command("attach")
        dorvik.command("show " + os.path.abspath(args.picture))
        width, height = dorvik.result("width"), dorvik.result("height")
        print(f"{os.path.basename(args.picture)} is {width} x {height}")
        dorvik.command("show " + os.path.abspath(args.script))
        dorvik.command(f"wait {args.seconds * 1000}")
        dorvik.command("close")
    except RuntimeError as failure:
        print(f"control_host: {failure}", file=sys.stderr)
        dorvik.end()
        return 1
    return dorvik.end()


if __name__ == "__main__":
    sys.exit(main())
