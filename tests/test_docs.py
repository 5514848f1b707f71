"""The examples that README shows and the tour still print what they claim."""

import doctest
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def test_readme_examples():
    # A closing code fence right after an example would read as part of its output.
    text = (ROOT / "README.md").read_text().replace("\n```", "\n\n```")
    test = doctest.DocTestParser().get_doctest(text, {}, "README.md", "README.md", 0)
    result = doctest.DocTestRunner().run(test)
    assert result.attempted > 0 and result.failed == 0


def test_tour_runs():
    out = subprocess.run(
        [sys.executable, str(ROOT / "examples" / "tour.py")],
        capture_output=True,
        text=True,
        check=True,
    ).stdout
    assert "0.10000000000000009" in out and "g must be less than r" in out
