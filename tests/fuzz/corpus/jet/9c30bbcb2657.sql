select Z.*,
C.MC as aCKMC,
L.MC as aQTKCBDLXMC,
iif(L.RKL,'入库类(增加库存)','出库类(减少库存)') as aCRLX,
iif(L.THBZ,'需要','不需要') as aTH  
from QTKCBDZB Z, CK C, QTKCBDLX L,
Z inner join C on Z.CKID = C.ID,
Z inner join L on Z.QTKCBDLXID = L.ID 
order by Z.DJBH