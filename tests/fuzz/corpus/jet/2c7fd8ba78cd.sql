SELECT A.TypeName AS ParentName, B.*
FROM Pub_Project AS B LEFT JOIN Pub_Project AS A ON B.ParentCode=A.ItemType