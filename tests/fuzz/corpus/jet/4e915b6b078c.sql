select Z.ID, Z.DJBH, Z.RQ, Z.JE, Z.JHRQ, 
G.BH AS aKHBH, G.MC AS aKHMC
from XSDDZB Z,KH G,Z inner join G on Z.KHID=G.ID
where not Z.ZT 
order by Z.DJBH;