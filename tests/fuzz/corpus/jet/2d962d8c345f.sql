select Z.ID, Z.DJBH, Z.RQ, Z.JE,
switch(CGLX=1,'现款', CGLX=2,'记帐') as aCGLX,
K.BH AS aGYSBH, K.MC AS aGYSMC
from CGSHZB Z,GYS K,Z inner join K on Z.GYSID=K.ID
where Z.ID > 0 
order by Z.DJBH;