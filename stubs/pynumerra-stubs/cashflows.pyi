"""
Time value of money and cash-flow analysis functions
"""
from __future__ import annotations
import collections.abc
import datetime
import numpy
import numpy.typing
import typing
__all__: list[str] = ['fv', 'ipmt', 'irr', 'mirr', 'nper', 'npv', 'pmt', 'ppmt', 'pv', 'rate', 'xirr', 'xnpv']
def fv(rate: typing.SupportsFloat | typing.SupportsIndex, nper: typing.SupportsFloat | typing.SupportsIndex, pmt: typing.SupportsFloat | typing.SupportsIndex, pv: typing.SupportsFloat | typing.SupportsIndex, when: typing.Literal[0, 1, 'end', 'begin'] = 0) -> float:
    """
    Future value of a present value and a series of equal payments
    """
def ipmt(rate: typing.SupportsFloat | typing.SupportsIndex, per: typing.SupportsFloat | typing.SupportsIndex, nper: typing.SupportsFloat | typing.SupportsIndex, pv: typing.SupportsFloat | typing.SupportsIndex, fv: typing.SupportsFloat | typing.SupportsIndex = 0.0, when: typing.Literal[0, 1, 'end', 'begin'] = 0) -> float:
    """
    Interest part of payment number per of an annuity
    """
def irr(values: collections.abc.Iterable[typing.SupportsFloat | typing.SupportsIndex]) -> float:
    """
    Internal rate of return of cash flows one period apart, the root closest to zero
    """
def mirr(values: collections.abc.Iterable[typing.SupportsFloat | typing.SupportsIndex], finance_rate: typing.SupportsFloat | typing.SupportsIndex, reinvest_rate: typing.SupportsFloat | typing.SupportsIndex) -> float:
    """
    Modified internal rate of return of cash flows one period apart
    """
def nper(rate: typing.SupportsFloat | typing.SupportsIndex, pmt: typing.SupportsFloat | typing.SupportsIndex, pv: typing.SupportsFloat | typing.SupportsIndex, fv: typing.SupportsFloat | typing.SupportsIndex = 0.0, when: typing.Literal[0, 1, 'end', 'begin'] = 0) -> float:
    """
    Number of periods of payments that turn a present value into a future value
    """
def npv(rate: typing.SupportsFloat | typing.SupportsIndex, values: collections.abc.Iterable[typing.SupportsFloat | typing.SupportsIndex]) -> float:
    """
    Net present value of cash flows one period apart, the first undiscounted
    """
def pmt(rate: typing.SupportsFloat | typing.SupportsIndex, nper: typing.SupportsFloat | typing.SupportsIndex, pv: typing.SupportsFloat | typing.SupportsIndex, fv: typing.SupportsFloat | typing.SupportsIndex = 0.0, when: typing.Literal[0, 1, 'end', 'begin'] = 0) -> float:
    """
    Payment per period that turns a present value into a future value
    """
def ppmt(rate: typing.SupportsFloat | typing.SupportsIndex, per: typing.SupportsFloat | typing.SupportsIndex, nper: typing.SupportsFloat | typing.SupportsIndex, pv: typing.SupportsFloat | typing.SupportsIndex, fv: typing.SupportsFloat | typing.SupportsIndex = 0.0, when: typing.Literal[0, 1, 'end', 'begin'] = 0) -> float:
    """
    Principal part of payment number per of an annuity
    """
def pv(rate: typing.SupportsFloat | typing.SupportsIndex, nper: typing.SupportsFloat | typing.SupportsIndex, pmt: typing.SupportsFloat | typing.SupportsIndex, fv: typing.SupportsFloat | typing.SupportsIndex = 0.0, when: typing.Literal[0, 1, 'end', 'begin'] = 0) -> float:
    """
    Present value of a series of equal payments and a future value
    """
def rate(nper: typing.SupportsFloat | typing.SupportsIndex, pmt: typing.SupportsFloat | typing.SupportsIndex, pv: typing.SupportsFloat | typing.SupportsIndex, fv: typing.SupportsFloat | typing.SupportsIndex = 0.0, when: typing.Literal[0, 1, 'end', 'begin'] = 0) -> float:
    """
    Rate per period of an annuity, the root closest to zero
    """
def xirr(values: collections.abc.Iterable[typing.SupportsFloat | typing.SupportsIndex], dates: collections.abc.Iterable[datetime.date] | numpy.typing.NDArray[numpy.datetime64]) -> float:
    """
    Internal rate of return of dated cash flows, the root closest to zero
    """
def xnpv(rate: typing.SupportsFloat | typing.SupportsIndex, values: collections.abc.Iterable[typing.SupportsFloat | typing.SupportsIndex], dates: collections.abc.Iterable[datetime.date] | numpy.typing.NDArray[numpy.datetime64]) -> float:
    """
    Net present value of dated cash flows, in years of 365 days
    """
