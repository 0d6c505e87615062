select M.*,
H.BH as aBH, H.PM as aPM, H.DW as aDW 
from THGC M, HP H, M inner join H on M.HPID=H.ID