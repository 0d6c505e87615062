select Z.*,
switch(XSLX=1,'现款', XSLX=2,'记帐') as aXSLX,
switch(FPLX=1,'收据', FPLX=2,'普通发票',FPLX=3,'增值税发票') as aFPLX,
K.BH as aKHBH, K.MC as aKHMC,
C.MC as aCKMC,
S.MC as aSFKFSMC, H.MC as aZHMC
from XSKDZB Z,KH K,CK C, SFKFS S, ZH H,
Z inner join K on Z.KHID = K.ID,
Z inner join C on Z.CKID = C.ID,
Z left join S on Z.SFKFSID = S.ID,
Z left join H on Z.ZHID = H.ID
order by Z.DJBH