select M.*,
L.BH as aBH, L.MC as aMC 
from QTSR M, SRZCLB L, M inner join L on M.SRZCLBID=L.ID