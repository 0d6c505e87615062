select Z.*,
C.MC as aCJMC 
from SC_ProduceOrderZB Z,CJ C
where Z.CJID = C.ID 
order by Z.DJBH