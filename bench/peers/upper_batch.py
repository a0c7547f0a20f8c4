"""End to end as a user of numpy and SciPy would: a file of "statistic df" lines to a file of
p-values, 15 significant digits. /usr/bin/python3 upper_batch.py IN OUT"""
import sys

import numpy as np
from scipy.special import chdtrc

d = np.loadtxt(sys.argv[1])
np.savetxt(sys.argv[2], chdtrc(d[:, 1], d[:, 0]), fmt="%.15g")
