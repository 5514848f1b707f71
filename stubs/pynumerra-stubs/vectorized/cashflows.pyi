"""
Time value of money and cash-flow analysis functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['fv', 'ipmt', 'irr', 'mirr', 'nper', 'npv', 'pmt', 'ppmt', 'pv', 'rate', 'xirr', 'xnpv']
def fv(rate: numpy.typing.ArrayLike, nper: numpy.typing.ArrayLike, pmt: numpy.typing.ArrayLike, pv: numpy.typing.ArrayLike, when: numpy.typing.ArrayLike = 0, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Future value of a present value and a series of equal payments
    """
def ipmt(rate: numpy.typing.ArrayLike, per: numpy.typing.ArrayLike, nper: numpy.typing.ArrayLike, pv: numpy.typing.ArrayLike, fv: numpy.typing.ArrayLike = 0.0, when: numpy.typing.ArrayLike = 0, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Interest part of payment number per of an annuity
    """
def irr(values: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Internal rate of return of cash flows one period apart, the root closest to zero
    """
def mirr(values: numpy.typing.ArrayLike, finance_rate: numpy.typing.ArrayLike, reinvest_rate: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Modified internal rate of return of cash flows one period apart
    """
def nper(rate: numpy.typing.ArrayLike, pmt: numpy.typing.ArrayLike, pv: numpy.typing.ArrayLike, fv: numpy.typing.ArrayLike = 0.0, when: numpy.typing.ArrayLike = 0, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Number of periods of payments that turn a present value into a future value
    """
def npv(rate: numpy.typing.ArrayLike, values: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Net present value of cash flows one period apart, the first undiscounted
    """
def pmt(rate: numpy.typing.ArrayLike, nper: numpy.typing.ArrayLike, pv: numpy.typing.ArrayLike, fv: numpy.typing.ArrayLike = 0.0, when: numpy.typing.ArrayLike = 0, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Payment per period that turns a present value into a future value
    """
def ppmt(rate: numpy.typing.ArrayLike, per: numpy.typing.ArrayLike, nper: numpy.typing.ArrayLike, pv: numpy.typing.ArrayLike, fv: numpy.typing.ArrayLike = 0.0, when: numpy.typing.ArrayLike = 0, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Principal part of payment number per of an annuity
    """
def pv(rate: numpy.typing.ArrayLike, nper: numpy.typing.ArrayLike, pmt: numpy.typing.ArrayLike, fv: numpy.typing.ArrayLike = 0.0, when: numpy.typing.ArrayLike = 0, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Present value of a series of equal payments and a future value
    """
def rate(nper: numpy.typing.ArrayLike, pmt: numpy.typing.ArrayLike, pv: numpy.typing.ArrayLike, fv: numpy.typing.ArrayLike = 0.0, when: numpy.typing.ArrayLike = 0, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Rate per period of an annuity, the root closest to zero
    """
def xirr(values: numpy.typing.ArrayLike, dates: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Internal rate of return of dated cash flows, the root closest to zero
    """
def xnpv(rate: numpy.typing.ArrayLike, values: numpy.typing.ArrayLike, dates: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Net present value of dated cash flows, in years of 365 days
    """
