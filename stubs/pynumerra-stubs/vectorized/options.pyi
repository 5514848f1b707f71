"""
Options pricing and analysis functions
"""
from __future__ import annotations
import numpy
import numpy.typing
import typing
__all__: list[str] = ['check_put_call_parity', 'hedge_ratio_binomial', 'loan_binomial', 'payoff_asian_call', 'payoff_binomial_call', 'payoff_call', 'payoff_put', 'price_binomial_one_period', 'price_risk_neutral_one_period', 'profit_call']
@typing.overload
def check_put_call_parity(C: float, P: float, S: float, K: float, r: float, tau: float, D: float = 0.0, q: float = ..., tol: float = 1e-08, **kwargs) -> numpy.bool_:
    """
    Check if put-call parity relationship holds within tolerance
    """
@typing.overload
def check_put_call_parity(C: numpy.typing.ArrayLike, P: numpy.typing.ArrayLike, S: numpy.typing.ArrayLike, K: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, D: numpy.typing.ArrayLike = 0.0, q: numpy.typing.ArrayLike = ..., tol: numpy.typing.ArrayLike = 1e-08, **kwargs) -> numpy.typing.NDArray[numpy.bool_]:
    """
    Check if put-call parity relationship holds within tolerance
    """
@typing.overload
def hedge_ratio_binomial(Cu: float, Cd: float, Su: float, Sd: float, **kwargs) -> numpy.float64:
    """
    Calculate hedge ratio (delta) for binomial option model
    """
@typing.overload
def hedge_ratio_binomial(Cu: numpy.typing.ArrayLike, Cd: numpy.typing.ArrayLike, Su: numpy.typing.ArrayLike, Sd: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate hedge ratio (delta) for binomial option model
    """
@typing.overload
def loan_binomial(Cu: float, Cd: float, Su: float, Sd: float, r: float, **kwargs) -> numpy.float64:
    """
    Calculate loan amount needed for binomial replication strategy
    """
@typing.overload
def loan_binomial(Cu: numpy.typing.ArrayLike, Cd: numpy.typing.ArrayLike, Su: numpy.typing.ArrayLike, Sd: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate loan amount needed for binomial replication strategy
    """
@typing.overload
def payoff_asian_call(average_price: float, K: float, **kwargs) -> numpy.float64:
    """
    Calculate the payoff of an Asian call option at expiration
    """
@typing.overload
def payoff_asian_call(average_price: numpy.typing.ArrayLike, K: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate the payoff of an Asian call option at expiration
    """
@typing.overload
def payoff_binomial_call(Su: float, Sd: float, K: float, **kwargs) -> tuple[numpy.float64, numpy.float64]:
    """
    Calculate call option payoffs in up and down states for binomial model
    """
@typing.overload
def payoff_binomial_call(Su: numpy.typing.ArrayLike, Sd: numpy.typing.ArrayLike, K: numpy.typing.ArrayLike, **kwargs) -> tuple[numpy.typing.NDArray[numpy.float64], numpy.typing.NDArray[numpy.float64]]:
    """
    Calculate call option payoffs in up and down states for binomial model
    """
@typing.overload
def payoff_call(ST: float, K: float, **kwargs) -> numpy.float64:
    """
    Calculate the payoff of a European call option at expiration
    """
@typing.overload
def payoff_call(ST: numpy.typing.ArrayLike, K: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate the payoff of a European call option at expiration
    """
@typing.overload
def payoff_put(ST: float, K: float, **kwargs) -> numpy.float64:
    """
    Calculate the payoff of a European put option at expiration
    """
@typing.overload
def payoff_put(ST: numpy.typing.ArrayLike, K: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate the payoff of a European put option at expiration
    """
@typing.overload
def price_binomial_one_period(S0: float, Delta: float, B_hat: float, r: float, tau: float = 1.0, **kwargs) -> numpy.float64:
    """
    Price option using one-period binomial replication
    """
@typing.overload
def price_binomial_one_period(S0: numpy.typing.ArrayLike, Delta: numpy.typing.ArrayLike, B_hat: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike = 1.0, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Price option using one-period binomial replication
    """
@typing.overload
def price_risk_neutral_one_period(S0: float, Su: float, Sd: float, Cu: float, Cd: float, r: float, tau: float = 1.0, **kwargs) -> numpy.float64:
    """
    Price option using risk-neutral valuation in one-period binomial model
    """
@typing.overload
def price_risk_neutral_one_period(S0: numpy.typing.ArrayLike, Su: numpy.typing.ArrayLike, Sd: numpy.typing.ArrayLike, Cu: numpy.typing.ArrayLike, Cd: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike = 1.0, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Price option using risk-neutral valuation in one-period binomial model
    """
@typing.overload
def profit_call(ST: float, K: float, premium: float, r: float, tau: float, **kwargs) -> numpy.float64:
    """
    Calculate profit/loss from holding a call option to expiration
    """
@typing.overload
def profit_call(ST: numpy.typing.ArrayLike, K: numpy.typing.ArrayLike, premium: numpy.typing.ArrayLike, r: numpy.typing.ArrayLike, tau: numpy.typing.ArrayLike, **kwargs) -> numpy.typing.NDArray[numpy.float64]:
    """
    Calculate profit/loss from holding a call option to expiration
    """
