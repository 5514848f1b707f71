"""The spreadsheet engines that the tests ask for second opinions: LibreOffice Calc, headless,
and Gnumeric's ssconvert. Each recalculates a sheet of formulas, one row per case, and gives
back its cells as text."""

import html
import pathlib
import shutil
import subprocess

import pytest

PROGRAMS = {"libreoffice": "soffice", "gnumeric": "ssconvert"}


def require(engine):
    """Skips the calling test where the engine is not installed."""
    if shutil.which(PROGRAMS[engine]) is None:
        pytest.skip(f"{engine} ({PROGRAMS[engine]}) is not installed")


def recalculate(engine, rows, folder):
    """The values of rows of formulas (without their '='), as rows of text, in all the
    digits each engine writes (LibreOffice 15 significant, Gnumeric more)."""
    return (_libreoffice if engine == "libreoffice" else _gnumeric)(rows, pathlib.Path(folder))


def _libreoffice(rows, folder):
    # As text with 15 decimals of mantissa, so that no cell format rounds it.
    lines = ["\t".join(f'=TEXT({cell};"0.00000000000000E+00")' for cell in row) for row in rows]
    sheet = folder / "sheet.tsv"
    sheet.write_text("\n".join(lines) + "\n")
    subprocess.run(
        [
            "soffice",
            "--headless",
            "-env:UserInstallation=file://" + str(folder / "profile"),
            "--convert-to",
            "csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1",
            "--infilter=CSV:9,34,76,1,,1033,false,false,false,false,true",
            "--outdir",
            str(folder / "out"),
            str(sheet),
        ],
        capture_output=True,
        timeout=600,
        check=True,
    )
    written = next((folder / "out").glob("*.csv")).read_text().splitlines()
    return [line.split("\t") for line in written]


def _gnumeric(rows, folder):
    # A workbook in Gnumeric's own XML, whose values ssconvert writes with all their digits.
    cells = "".join(
        f'<gnm:Cell Row="{r}" Col="{c}">={html.escape(cell)}</gnm:Cell>'
        for r, row in enumerate(rows)
        for c, cell in enumerate(row)
    )
    book = folder / "sheet.gnumeric"
    book.write_text(
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
        "<gnm:SheetNameIndex><gnm:SheetName>cases</gnm:SheetName></gnm:SheetNameIndex>"
        "<gnm:Sheets><gnm:Sheet><gnm:Name>cases</gnm:Name>"
        f"<gnm:MaxCol>{max(len(row) for row in rows)}</gnm:MaxCol>"
        f"<gnm:MaxRow>{len(rows)}</gnm:MaxRow><gnm:Cells>{cells}</gnm:Cells>"
        "</gnm:Sheet></gnm:Sheets></gnm:Workbook>"
    )
    written = folder / "sheet.csv"
    subprocess.run(
        ["ssconvert", "--recalc", str(book), str(written)],
        capture_output=True,
        timeout=600,
        check=True,
    )
    return [line.split(",") for line in written.read_text().splitlines()]
