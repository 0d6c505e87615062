select M.*,
D.DJBH as aDDBH, D.RQ as aDDRQ, D.JE as aDDJE, 
D.YFJE as aYFJE, D.JE - D.YFJE as aMFJE 
from CGFK M, CGSHZB D, M inner join D on M.DDID=D.ID