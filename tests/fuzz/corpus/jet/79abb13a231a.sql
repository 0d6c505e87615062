select Z.*
from Gz_MonthZb Z