select M.*,(select HH from CGDD where CGDD.ZBID=M.ZBID and CGDD.HH=M.HH) as TMP,
SL AS aSHSL,iif(M.SL>aSHSL,M.SL-aSHSL,0) as aMSSL, 
H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG AS aGG
from CGDD M, HP H, M inner join H on M.HPID=H.ID