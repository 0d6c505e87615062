select Z.*,
G.BH as aGYSBH,G.MC as GYSMC 
from SC_WtjgZB Z,GYS G
where Z.GYSID = G.ID 
order by Z.DJBH