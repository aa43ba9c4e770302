-- The one school row and the one card design with its elements at their
-- default places (size 14, all printed).

INSERT INTO ComMSchool (SchoolID, SchoolCode, SchooPrefix, SchoolName, Department, AcademicArea, RegisterName, PP4Name, DirectorName, DirectorPostID, Term1Date, Term2Date, PermitDate, GenderSorting, Spliter) VALUES
  (1, '', 'โรงเรียน', '', '', '', '', '', '', 1, '15/05', '01/11', '31/03', 0, '/');

INSERT INTO VrkMCardDesign (CardID, SchoolName, SchoolAddress, PermitName, CardFrontStatus, CardBackStatus) VALUES
  (1, '', '', '', 0, 0);

INSERT INTO VrkTCardDesignDetail (CardID, SideID, LabelIndex, PostLeft, PostTop, FontSize, ActiveStatus) VALUES
  (1, 0, 0, 66, 5, 14, 1),
  (1, 0, 1, 66, 28, 14, 1),
  (1, 0, 2, 66, 51, 14, 1),
  (1, 0, 3, 66, 74, 14, 1),
  (1, 0, 4, 7, 97, 14, 1),
  (1, 0, 5, 8, 120, 14, 1),
  (1, 0, 6, 111, 119, 14, 1),
  (1, 0, 7, 8, 142, 14, 1),
  (1, 0, 8, 8, 164, 14, 1),
  (1, 0, 9, 8, 187, 14, 1),
  (1, 0, 10, 236, 118, 14, 1),
  (1, 0, 11, 236, 141, 14, 1),
  (1, 0, 12, 236, 164, 14, 1),
  (1, 0, 13, 236, 187, 14, 1),
  (1, 0, 14, 236, 3, 14, 1),
  (1, 0, 15, 3, 5, 14, 1),
  (1, 0, 16, 172, 5, 14, 1),
  (1, 0, 17, 172, 28, 14, 1),
  (1, 0, 18, 172, 51, 14, 1),
  (1, 0, 19, 172, 74, 14, 1),
  (1, 0, 20, 172, 96, 14, 1),
  (1, 1, 1, 7, 121, 14, 1),
  (1, 1, 2, 111, 121, 14, 1),
  (1, 1, 3, 7, 142, 14, 1),
  (1, 1, 4, 7, 165, 14, 1),
  (1, 1, 5, 7, 187, 14, 1),
  (1, 1, 6, 234, 163, 14, 1),
  (1, 1, 7, 234, 186, 14, 1),
  (1, 1, 8, 7, 5, 14, 1),
  (1, 1, 9, 7, 28, 14, 1),
  (1, 1, 10, 7, 51, 14, 1),
  (1, 1, 11, 7, 74, 14, 1),
  (1, 1, 12, 7, 96, 14, 1);
