select S.*, Z.MC as aZHMC 
from SFKFS S left join ZH Z on S.ZHID=Z.ID 
order by S.ID