select Z.*,
switch(THLX=1,'供应商退现款', THLX=2,'退款转入预付款') as aTHLX,
K.BH as aGYSBH, K.MC as aGYSMC,
C.MC as aCKMC,S.MC as aSFKFSMC, H.MC as aZHMC 
from CGTHZB Z,GYS K,CK C,SFKFS S,ZH H,
Z inner join K on Z.GYSID = K.ID, 
Z inner join C on Z.CKID = C.ID,
Z inner join S on Z.SFKFSID = S.ID, 
Z inner join H on Z.ZHID = H.ID 
order by Z.DJBH