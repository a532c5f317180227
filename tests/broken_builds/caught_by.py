#!/usr/bin/python3
"""What one kit run on a broken build gave, from its folder (status: run-tests.cmd's exit
code; results/*.xml: GoogleTest's JUnit XML of each test program):

    caught_by.py RUN-FOLDER

Prints "caught by PROGRAM: Suite.Case, ..." and exits 0 when the kit failed (exit code 1)
and named at least one failed test; otherwise prints what it found instead and exits 1.
"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

SHOWN = 1  # failed cases named for each program; the rest are counted


def failed_cases(xml_file):
    """The failed test cases of one results file, as Suite.Case."""
    try:
        root = ElementTree.parse(xml_file).getroot()
    except ElementTree.ParseError as error:
        return [f"(unreadable results: {error})"]
    return [
        f"{case.get('classname')}.{case.get('name')}"
        for case in root.iter("testcase")
        if case.find("failure") is not None or case.find("error") is not None
    ]


def main():
    run = pathlib.Path(sys.argv[1])
    status_file = run / "status"
    if not status_file.is_file():
        print("the kit did not run (no Wine session)")
        return 1
    status = status_file.read_text().strip()
    caught = []
    for xml_file in sorted((run / "results").glob("**/*.xml")):
        cases = failed_cases(xml_file)
        if cases:
            shown = ", ".join(cases[:SHOWN])
            more = f" and {len(cases) - SHOWN} more" if len(cases) > SHOWN else ""
            caught.append(f"{xml_file.stem}: {shown}{more}")
    if status == "1" and caught:
        print("caught by " + "; ".join(caught))
        return 0
    if status == "0":
        print("the kit passed it")
    else:
        print(f"the kit ended with exit code {status}, failed tests: {'; '.join(caught) or 'none'}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
