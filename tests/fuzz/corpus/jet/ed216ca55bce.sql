select Y.*,B.MC as aBMMC,L.MC as aYGLBMC,
iif(YWYBZ,'是','否') as aYWYBZ,
switch(JSFF=1,'月薪',JSFF=2,'计件') as aJSFF,
iif(LZ,'是','否') as aLZ 
from YG Y,BM B,YGLB L,
Y left join B on Y.BMID = B.ID,
Y left join L on Y.YGLBID = L.ID
order by BH