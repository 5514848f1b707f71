"""
Interest rate and discounting functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['compound_continuous', 'compound_discrete', 'continuous_to_nominal', 'nominal_to_continuous', 'roll_back_cont', 'roll_forward_cont']
@typing.overload
def compound_continuous(p0: float, r: float, t: float, **kwargs) -> numpy.float64:
    """
    Calculate compound interest with continuous compounding
    """
@typing.overload
def compound_continuous(p0: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, t: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate compound interest with continuous compounding
    """
@typing.overload
def compound_discrete(p0: float, r: float, m: int, years: float, **kwargs) -> numpy.float64:
    """
    Calculate compound interest with discrete compounding
    """
@typing.overload
def compound_discrete(p0: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, m: numpy.typing.ArrayLike, years: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate compound interest with discrete compounding
    """
@typing.overload
def continuous_to_nominal(r: float, m: float, **kwargs) -> numpy.float64:
    """
    Convert continuous compounding rate to nominal (discrete) interest rate
    """
@typing.overload
def continuous_to_nominal(r: numpy.typing.ArrayLike, m: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Convert continuous compounding rate to nominal (discrete) interest rate
    """
@typing.overload
def nominal_to_continuous(R: float, m: float, **kwargs) -> numpy.float64:
    """
    Convert nominal (discrete) interest rate to continuous compounding rate
    """
@typing.overload
def nominal_to_continuous(R: numpy.typing.ArrayLike, m: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Convert nominal (discrete) interest rate to continuous compounding rate
    """
@typing.overload
def roll_back_cont(P_t: float, r: float, tau: float, **kwargs) -> numpy.float64:
    """
    Discount a value back in time using continuous compounding
    """
@typing.overload
def roll_back_cont(P_t: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Discount a value back in time using continuous compounding
    """
@typing.overload
def roll_forward_cont(P_t: float, r: float, tau: float, **kwargs) -> numpy.float64:
    """
    Roll a value forward in time using continuous compounding
    """
@typing.overload
def roll_forward_cont(P_t: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Roll a value forward in time using continuous compounding
    """
