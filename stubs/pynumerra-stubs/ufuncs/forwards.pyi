"""
Forward contract pricing functions
"""
from __future__ import annotations
import numpy
__all__: tuple = ('forward_price_no_div', 'forward_price_with_div', 'forward_price_cont_yield')
forward_price_cont_yield: numpy.ufunc
forward_price_no_div: numpy.ufunc
forward_price_with_div: numpy.ufunc
