"""
Interest rate and discounting functions
"""
from __future__ import annotations
import numpy
__all__: tuple = ('compound_discrete', 'compound_continuous', 'roll_forward_cont', 'roll_back_cont', 'nominal_to_continuous', 'continuous_to_nominal')
compound_continuous: numpy.ufunc
compound_discrete: numpy.ufunc
continuous_to_nominal: numpy.ufunc
nominal_to_continuous: numpy.ufunc
roll_back_cont: numpy.ufunc
roll_forward_cont: numpy.ufunc
