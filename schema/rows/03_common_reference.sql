-- Common look-up rows. ActiveStatus takes its default, 1.

INSERT INTO ComBPersonType (PersonTypeID, PersonTypeName) VALUES
  (0, 'นักเรียน'),
  (1, 'ครู');

INSERT INTO ComBGender (GenderID, GenderName, GenderNameEng) VALUES
  (0, 'ชาย', 'Male'),
  (1, 'หญิง', 'Female');

-- 2 and 4 are the defaults for a father and a mother.
INSERT INTO ComBPrefix (PrefixID, PrefixName, PrefixSName) VALUES
  (1, 'เด็กชาย', 'ด.ช.'),
  (2, 'นาย', 'นาย'),
  (3, 'เด็กหญิง', 'ด.ญ.'),
  (4, 'นาง', 'นาง'),
  (5, 'นางสาว', 'น.ส.'),
  (6, 'ว่าที่ร้อยตรี', 'ว่าที่ ร.ต.'),
  (7, 'ดร.', 'ดร.'),
  (8, 'สามเณร', 'ส.ณ.'),
  (9, 'พระภิกษุ', 'พระ');

INSERT INTO ComBNation (NationID, NationName, NationNameEng) VALUES
  (1, 'ไทย', 'Thai'),
  (2, 'จีน', 'Chinese'),
  (3, 'ลาว', 'Laotian'),
  (4, 'กัมพูชา', 'Cambodian'),
  (5, 'เมียนมา', 'Burmese'),
  (6, 'เวียดนาม', 'Vietnamese'),
  (7, 'มาเลเซีย', 'Malaysian'),
  (8, 'อินเดีย', 'Indian'),
  (9, 'ญี่ปุ่น', 'Japanese'),
  (10, 'อเมริกัน', 'American'),
  (11, 'อังกฤษ', 'British'),
  (12, 'อื่นๆ', 'Other');

INSERT INTO ComBLineage (LineageID, LineageName) VALUES
  (1, 'ไทย'),
  (2, 'จีน'),
  (3, 'ลาว'),
  (4, 'กัมพูชา'),
  (5, 'เมียนมา'),
  (6, 'เวียดนาม'),
  (7, 'มาเลเซีย'),
  (8, 'อินเดีย'),
  (9, 'อื่นๆ');

INSERT INTO ComBReligion (ReligionID, ReligionName, ReligionNameEng) VALUES
  (1, 'พุทธ', 'Buddhism'),
  (2, 'อิสลาม', 'Islam'),
  (3, 'คริสต์', 'Christianity'),
  (4, 'ฮินดู', 'Hinduism'),
  (5, 'ซิกข์', 'Sikhism'),
  (6, 'ไม่นับถือศาสนา', 'None'),
  (7, 'อื่นๆ', 'Other');

INSERT INTO ComBBlood (BloodID, BloodName, BloodNameEng) VALUES
  (1, 'A', 'A'),
  (2, 'B', 'B'),
  (3, 'AB', 'AB'),
  (4, 'O', 'O');

INSERT INTO ComBDirectorPost (DirectorPostID, DirectorPostName, DirectorPostNameEng) VALUES
  (1, 'ผู้อำนวยการโรงเรียน', 'School Director'),
  (2, 'ผู้อำนวยการสถานศึกษา', 'Director'),
  (3, 'รักษาการในตำแหน่งผู้อำนวยการโรงเรียน', 'Acting School Director'),
  (4, 'รองผู้อำนวยการโรงเรียน', 'Deputy Director'),
  (5, 'ครูใหญ่', 'Headmaster'),
  (6, 'อาจารย์ใหญ่', 'Principal');

INSERT INTO SchBAreaType (AreaTypeID, AreaTypeName) VALUES
  (1, 'ที่ราชพัสดุ'),
  (2, 'ที่ดินกรรมสิทธิ์ของโรงเรียน'),
  (3, 'ที่ดินเช่า'),
  (4, 'อื่นๆ');
