select Z.ID, Z.DJBH, Z.RQ, Z.JE, Z.JHRQ, 
G.BH AS aGYSBH, G.MC AS aGYSMC
from CGDDZB Z,GYS G,Z inner join G on Z.GYSID=G.ID
where not Z.ZT 
order by Z.DJBH;