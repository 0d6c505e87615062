select M.*,
H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG AS aGG
from CGTH M, HP H, M inner join H on M.HPID=H.ID