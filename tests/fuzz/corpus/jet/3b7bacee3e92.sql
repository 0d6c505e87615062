select Z.*,ZC.MC as aZCZHMC,ZR.MC as aZRZHMC
from YHCKQK Z, ZH ZC, ZH ZR,
Z left join ZC on Z.ZCZHID = ZC.ID,
Z left join ZR on Z.ZRZHID = ZR.ID
order by Z.RQ