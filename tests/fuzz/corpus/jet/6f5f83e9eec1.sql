select M.*,
D.DJBH as aDDBH, D.RQ+D.SKQX as aSKQX, D.JE as aDDJE, 
D.YSJE as aYSJE, D.JE - D.YSJE as aMSJE 
from XSSK M, XSKDZB D, M inner join D on M.DDID=D.ID