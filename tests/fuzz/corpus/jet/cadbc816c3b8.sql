select K.*, D.MC as aDQMC, K.QMJE-K.YXJE as aSJJE 
from KH K inner join DQ D on K.DQID=D.ID 
order by K.BH