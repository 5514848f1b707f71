"""
Interest rate and discounting functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['compound_continuous', 'compound_discrete', 'continuous_to_nominal', 'nominal_to_continuous', 'roll_back_cont', 'roll_forward_cont']
def compound_continuous(p0: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], t: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate compound interest with continuous compounding
    """
def compound_discrete(p0: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], m: typing.Any, years: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate compound interest with discrete compounding
    """
def continuous_to_nominal(r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], m: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Convert continuous compounding rate to nominal (discrete) interest rate
    """
def nominal_to_continuous(R: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], m: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Convert nominal (discrete) interest rate to continuous compounding rate
    """
def roll_back_cont(P_t: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Discount a value back in time using continuous compounding
    """
def roll_forward_cont(P_t: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Roll a value forward in time using continuous compounding
    """
