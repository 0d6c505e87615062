select Z.*,
C.MC as aCKMC 
from TLZB Z,CK C,
Z inner join C on Z.CKID = C.ID 
order by Z.DJBH