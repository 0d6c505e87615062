select Z.*,
switch(CGLX=1,'现款', CGLX=2,'记帐') as aCGLX,
switch(FPLX=1,'收据', FPLX=2,'普通发票',FPLX=3,'增值税发票') as aFPLX,
K.BH as aGYSBH, K.MC as aGYSMC,
C.MC as aCKMC,
S.MC as aSFKFSMC, H.MC as aZHMC
from CGSHZB Z,GYS K,CK C, SFKFS S, ZH H,
Z inner join K on Z.GYSID = K.ID,
Z inner join C on Z.CKID = C.ID,
Z left join S on Z.SFKFSID = S.ID,
Z left join H on Z.ZHID = H.ID
order by Z.DJBH