"""
Interest rate and discounting functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['compound_continuous', 'compound_discrete', 'continuous_to_nominal', 'nominal_to_continuous', 'roll_back_cont', 'roll_forward_cont']
def compound_continuous(p0: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, t: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Calculate compound interest with continuous compounding
    """
def compound_discrete(p0: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, m: numpy.typing.ArrayLike, years: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Calculate compound interest with discrete compounding
    """
def continuous_to_nominal(r: numpy.typing.ArrayLike, m: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Convert continuous compounding rate to nominal (discrete) interest rate
    """
def nominal_to_continuous(R: numpy.typing.ArrayLike, m: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Convert nominal (discrete) interest rate to continuous compounding rate
    """
def roll_back_cont(P_t: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Discount a value back in time using continuous compounding
    """
def roll_forward_cont(P_t: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64] | numpy.float64:
    """
    Roll a value forward in time using continuous compounding
    """
