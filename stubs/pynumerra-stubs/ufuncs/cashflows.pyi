"""
Time value of money and cash-flow analysis functions
"""
from __future__ import annotations
import numpy
__all__: tuple = ('fv', 'pv', 'pmt', 'nper', 'ipmt', 'ppmt', 'rate', 'npv', 'irr', 'mirr', 'xnpv', 'xirr', 'cumipmt', 'cumprinc', 'effect', 'nominal', 'fvschedule', 'pduration', 'rri', 'ispmt')
cumipmt: numpy.ufunc
cumprinc: numpy.ufunc
effect: numpy.ufunc
fv: numpy.ufunc
fvschedule: numpy.ufunc
ipmt: numpy.ufunc
irr: numpy.ufunc
ispmt: numpy.ufunc
mirr: numpy.ufunc
nominal: numpy.ufunc
nper: numpy.ufunc
npv: numpy.ufunc
pduration: numpy.ufunc
pmt: numpy.ufunc
ppmt: numpy.ufunc
pv: numpy.ufunc
rate: numpy.ufunc
rri: numpy.ufunc
xirr: numpy.ufunc
xnpv: numpy.ufunc
