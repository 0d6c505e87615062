select Z.*,
C.MC as aCKMC 
from LLZB Z,CK C,
Z inner join C on Z.CKID = C.ID 
order by Z.DJBH