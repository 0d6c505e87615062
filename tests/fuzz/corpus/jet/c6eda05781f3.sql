select Z.*,
switch(FKLX=1,'应收款', FKLX=2,'预收款') as aFKLX,
K.BH as aKHBH, K.MC as aKHMC,
S.MC as aSFKFSMC, H.MC as aZHMC 
from XSSKZB Z, KH K, SFKFS S, ZH H, 
Z inner join K on Z.KHID = K.ID,
Z inner join S on Z.SFKFSID = S.ID, 
Z inner join H on Z.ZHID = H.ID 
order by Z.DJBH