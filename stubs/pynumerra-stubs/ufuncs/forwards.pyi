"""
Forward contract pricing functions
"""
from __future__ import annotations
import numpy
import typing
__all__: tuple = ('forward_price_no_div', 'forward_price_with_div', 'forward_price_cont_yield')
def __dir__() -> list:
    ...
def __getattr__(arg0: str) -> typing.Any:
    ...
forward_price_cont_yield: numpy.ufunc
forward_price_no_div: numpy.ufunc
forward_price_with_div: numpy.ufunc
