select B.BH,B.XM,C.MC as BMMC,A.*
from Gz_Month A,YG B,BM C
where A.ygid=B.id 
and B.bmid=C.id