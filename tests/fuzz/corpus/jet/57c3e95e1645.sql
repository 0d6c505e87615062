select Z.*,iif(Z.ZT,'是','否') as aZT,
K.BH as aGYSBH, K.MC as aGYSMC 
from CGDDZB Z,GYS K,Z inner join K on Z.GYSID = K.ID 
order by Z.DJBH