select Z.ID, Z.DJBH, Z.RQ, Z.JE,
switch(XSLX=1,'现款', XSLX=2,'记帐') as aXSLX,
K.BH AS aKHBH, K.MC AS aKHMC
from XSKDZB Z,KH K,Z inner join K on Z.KHID=K.ID
where Z.ID > 0 
order by Z.DJBH;