select Z.*,
switch(FKLX=1,'应付款', FKLX=2,'预付款') as aFKLX,
K.BH as aGYSBH, K.MC as aGYSMC,
S.MC as aSFKFSMC, H.MC as aZHMC 
from CGFKZB Z, GYS K, SFKFS S, ZH H, 
Z inner join K on Z.GYSID = K.ID,
Z inner join S on Z.SFKFSID = S.ID, 
Z inner join H on Z.ZHID = H.ID 
order by Z.DJBH