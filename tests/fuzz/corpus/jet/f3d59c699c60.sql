select Z.*,
switch(THLX=1,'退现款给客户', THLX=2,'退款转入客户预收款') as aTHLX,
K.BH as aKHBH, K.MC as aKHMC,
C.MC as aCKMC,S.MC as aSFKFSMC, H.MC as aZHMC 
from XSTHZB Z,KH K,CK C,SFKFS S,ZH H,
Z inner join K on Z.KHID = K.ID, 
Z inner join C on Z.CKID = C.ID,
Z inner join S on Z.SFKFSID = S.ID, 
Z inner join H on Z.ZHID = H.ID 
order by Z.DJBH