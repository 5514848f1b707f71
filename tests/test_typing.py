"""The stubs shipped with the module match it, and mypy --strict reads them."""

import filecmp
import pathlib
import subprocess
import sys
import sysconfig

import pytest

ROOT = pathlib.Path(__file__).resolve().parent.parent
STUBS = ROOT / "stubs" / "pynumerra-stubs"


def stub_files(root):
    return {p.relative_to(root): p for p in sorted(root.rglob("*.pyi"))}


def assert_same_tree(actual, expected):
    assert stub_files(actual).keys() == stub_files(expected).keys()
    for relative, path in stub_files(expected).items():
        assert filecmp.cmp(actual / relative, path, shallow=False), relative


def test_stubs_in_the_repository_match_the_built_module(tmp_path):
    subprocess.run(
        [sys.executable, "-m", "pybind11_stubgen", "pynumerra", "--root-suffix=-stubs",
         "--exit-code", "-o", tmp_path],
        check=True, capture_output=True,
    )  # fmt: skip
    # After a change to the module, regenerate them with tools/stubs.sh.
    assert_same_tree(tmp_path / "pynumerra-stubs", STUBS)


def test_stubs_are_installed_beside_the_module():
    installed = pathlib.Path(sysconfig.get_path("platlib")) / "pynumerra-stubs"
    assert_same_tree(installed, STUBS)


def mypy(tmp_path, *files):
    command = [sys.executable, "-m", "mypy", "--strict", "--cache-dir", tmp_path / "cache"]
    return subprocess.run([*command, *files], capture_output=True, text=True, cwd=tmp_path)


def test_examples_pass_mypy_strict(tmp_path):
    result = mypy(tmp_path, ROOT / "examples" / "tour.py")
    assert result.returncode == 0, result.stdout


@pytest.mark.parametrize(
    "call, complaint",
    [('pynumerra.equity.market_cap("40", 2.5)', 'Argument 1 to "market_cap"'),
     ("pynumerra.equity.ddm_infinite(5.0, 0.1)", 'Argument 1 to "ddm_infinite"'),
     ("pynumerra.equity.market_cap(40, prize=2.5)", 'Unexpected keyword argument "prize"'),
     ("x: str = pynumerra.options.payoff_call(1, 2)", "Incompatible types in assignment")],
)  # fmt: skip
def test_mypy_flags_a_wrong_call(tmp_path, call, complaint):
    source = tmp_path / "wrong.py"
    source.write_text(f"import pynumerra\n\n{call}\n")
    result = mypy(tmp_path, source)
    assert result.returncode == 1 and complaint in result.stdout, result.stdout
