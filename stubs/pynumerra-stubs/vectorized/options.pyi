"""
Options pricing and analysis functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['check_put_call_parity', 'hedge_ratio_binomial', 'loan_binomial', 'payoff_asian_call', 'payoff_binomial_call', 'payoff_call', 'payoff_put', 'price_binomial_one_period', 'price_risk_neutral_one_period', 'profit_call']
def check_put_call_parity(C: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], P: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], S: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], D: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 0.0, q: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = ..., tol: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 1e-08) -> typing.Any:
    """
    Check if put-call parity relationship holds within tolerance
    """
def hedge_ratio_binomial(Cu: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Cd: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Su: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Sd: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate hedge ratio (delta) for binomial option model
    """
def loan_binomial(Cu: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Cd: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Su: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Sd: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate loan amount needed for binomial replication strategy
    """
def payoff_asian_call(average_price: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate the payoff of an Asian call option at expiration
    """
def payoff_binomial_call(Su: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Sd: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> tuple[typing.Any, typing.Any]:
    """
    Calculate call option payoffs in up and down states for binomial model
    """
def payoff_call(ST: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate the payoff of a European call option at expiration
    """
def payoff_put(ST: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate the payoff of a European put option at expiration
    """
def price_binomial_one_period(S0: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Delta: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], B_hat: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 1.0) -> typing.Any:
    """
    Price option using one-period binomial replication
    """
def price_risk_neutral_one_period(S0: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Su: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Sd: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Cu: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], Cd: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64] = 1.0) -> typing.Any:
    """
    Price option using risk-neutral valuation in one-period binomial model
    """
def profit_call(ST: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], K: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], premium: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], r: typing.Annotated[numpy.typing.ArrayLike, numpy.float64], tau: typing.Annotated[numpy.typing.ArrayLike, numpy.float64]) -> typing.Any:
    """
    Calculate profit/loss from holding a call option to expiration
    """
