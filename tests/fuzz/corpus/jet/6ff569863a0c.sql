select Z.*,
C.MC as aCKMC 
from CPJCZB Z,CK C,
Z inner join C on Z.CKID = C.ID 
order by Z.DJBH