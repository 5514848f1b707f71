"""
Time value of money and cash-flow analysis functions
"""
from __future__ import annotations
import numpy
__all__: tuple = ('fv', 'pv', 'pmt', 'nper', 'ipmt', 'ppmt', 'rate', 'npv', 'irr', 'mirr', 'xnpv', 'xirr')
fv: numpy.ufunc
ipmt: numpy.ufunc
irr: numpy.ufunc
mirr: numpy.ufunc
nper: numpy.ufunc
npv: numpy.ufunc
pmt: numpy.ufunc
ppmt: numpy.ufunc
pv: numpy.ufunc
rate: numpy.ufunc
xirr: numpy.ufunc
xnpv: numpy.ufunc
