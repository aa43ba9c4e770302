-- Registration look-up rows. ActiveStatus takes its default, 1.

INSERT INTO RegBCurriculum (CurriculumID, CurriculumName) VALUES
  (0, 'อนุบาล'),
  (1, 'ประถมศึกษา'),
  (2, 'มัธยมศึกษาตอนต้น'),
  (3, 'มัธยมศึกษาตอนปลาย');

-- Within a curriculum the class one year lower has the ClassID one less;
-- ClassLevel is the year within the curriculum. Row 0 is hidden by the editor.
INSERT INTO RegBClass (ClassID, ClassName, ClassSName, ClassNameEng, CurriculumID, ClassNo, ClassLevel) VALUES
  (0, '-', '-', '-', 0, 0, 0),
  (1, 'อนุบาล 1', 'อ.1', 'Kindergarten 1', 0, 1, 1),
  (2, 'อนุบาล 2', 'อ.2', 'Kindergarten 2', 0, 2, 2),
  (3, 'อนุบาล 3', 'อ.3', 'Kindergarten 3', 0, 3, 3),
  (4, 'ประถมศึกษาปีที่ 1', 'ป.1', 'Grade 1', 1, 4, 1),
  (5, 'ประถมศึกษาปีที่ 2', 'ป.2', 'Grade 2', 1, 5, 2),
  (6, 'ประถมศึกษาปีที่ 3', 'ป.3', 'Grade 3', 1, 6, 3),
  (7, 'ประถมศึกษาปีที่ 4', 'ป.4', 'Grade 4', 1, 7, 4),
  (8, 'ประถมศึกษาปีที่ 5', 'ป.5', 'Grade 5', 1, 8, 5),
  (9, 'ประถมศึกษาปีที่ 6', 'ป.6', 'Grade 6', 1, 9, 6),
  (10, 'มัธยมศึกษาปีที่ 1', 'ม.1', 'Grade 7', 2, 10, 1),
  (11, 'มัธยมศึกษาปีที่ 2', 'ม.2', 'Grade 8', 2, 11, 2),
  (12, 'มัธยมศึกษาปีที่ 3', 'ม.3', 'Grade 9', 2, 12, 3),
  (13, 'มัธยมศึกษาปีที่ 4', 'ม.4', 'Grade 10', 3, 13, 1),
  (14, 'มัธยมศึกษาปีที่ 5', 'ม.5', 'Grade 11', 3, 14, 2),
  (15, 'มัธยมศึกษาปีที่ 6', 'ม.6', 'Grade 12', 3, 15, 3);

INSERT INTO RegBClassOld (ClassID, ClassSName) VALUES
  (0, '-'),
  (1, 'อ.1'),
  (2, 'อ.2'),
  (3, 'อ.3'),
  (4, 'ป.1'),
  (5, 'ป.2'),
  (6, 'ป.3'),
  (7, 'ป.4'),
  (8, 'ป.5'),
  (9, 'ป.6'),
  (10, 'ม.1'),
  (11, 'ม.2'),
  (12, 'ม.3'),
  (13, 'ม.4'),
  (14, 'ม.5'),
  (15, 'ม.6');

INSERT INTO RegBRoom (RoomID, RoomName) VALUES
  (0, '-'),
  (1, '1'),
  (2, '2'),
  (3, '3'),
  (4, '4'),
  (5, '5'),
  (6, '6'),
  (7, '7'),
  (8, '8'),
  (9, '9'),
  (10, '10'),
  (11, '11'),
  (12, '12'),
  (13, '13'),
  (14, '14'),
  (15, '15');

INSERT INTO RegBTerm (TermID, TermName) VALUES
  (1, 'ภาคเรียนที่ 1'),
  (2, 'ภาคเรียนที่ 2');

INSERT INTO RegBSubjectGroup (SubjectGroupID, SubjectGroupName) VALUES
  (1, 'ภาษาไทย'),
  (2, 'คณิตศาสตร์'),
  (3, 'วิทยาศาสตร์'),
  (4, 'สังคมศึกษา ศาสนาและวัฒนธรรม'),
  (5, 'สุขศึกษาและพลศึกษา'),
  (6, 'ศิลปะ'),
  (7, 'การงานอาชีพและเทคโนโลยี'),
  (8, 'ภาษาต่างประเทศ'),
  (9, 'กิจกรรมพัฒนาผู้เรียน');

-- One sub-group per learning area, numbered learning area x 10.
INSERT INTO RegBSubjectSubGroup (SubjectSubGroupID, SubjectGroupID, SubjectSubGroupName) VALUES
  (10, 1, 'ภาษาไทย'),
  (20, 2, 'คณิตศาสตร์'),
  (30, 3, 'วิทยาศาสตร์'),
  (40, 4, 'สังคมศึกษา ศาสนาและวัฒนธรรม'),
  (50, 5, 'สุขศึกษาและพลศึกษา'),
  (60, 6, 'ศิลปะ'),
  (70, 7, 'การงานอาชีพและเทคโนโลยี'),
  (80, 8, 'ภาษาต่างประเทศ'),
  (90, 9, 'กิจกรรมพัฒนาผู้เรียน');

INSERT INTO RegBSubjectType (SubjectTypeID, SubjectTypeName) VALUES
  (1, 'พื้นฐาน'),
  (2, 'เพิ่มเติม'),
  (9, 'กิจกรรมพัฒนาผู้เรียน');

-- Grade 0 ("-") stands for no grade. XCredit is the grade point.
INSERT INTO RegBGrade (GradeID, GradeName, CalCreditStudyStatus, CalGPAStatus, XCredit) VALUES
  (0, '-', 0, 0, 0.0),
  (1, '4', 1, 1, 4.0),
  (2, '3.5', 1, 1, 3.5),
  (3, '3', 1, 1, 3.0),
  (4, '2.5', 1, 1, 2.5),
  (5, '2', 1, 1, 2.0),
  (6, '1.5', 1, 1, 1.5),
  (7, '1', 1, 1, 1.0),
  (8, '0', 0, 1, 0.0),
  (9, 'ร', 0, 0, 0.0),
  (10, 'มส', 0, 0, 0.0),
  (11, 'ผ', 1, 0, 0.0),
  (12, 'มผ', 0, 0, 0.0);

INSERT INTO RegBMajor (MajorID, MajorName, MajorSName, MajorNameEng, ScienceStatus) VALUES
  (1, 'วิทย์-คณิต', 'วค', 'Science-Mathematics', 1),
  (2, 'อังกฤษ-คณิต', 'อค', 'English-Mathematics', 0),
  (3, 'อังกฤษ-ฝรั่งเศส', 'อฝ', 'English-French', 0),
  (4, 'อังกฤษ-เยอรมัน', 'อย', 'English-German', 0),
  (5, 'อังกฤษ-ภาษา', 'อภ', 'English-Languages', 0),
  (6, 'อังกฤษ-ญี่ปุ่น', 'อญ', 'English-Japanese', 0);

-- Reading-thinking-writing and desired characteristics.
INSERT INTO RegBAssess (AssessID, AssessName) VALUES
  (0, '-'),
  (1, 'ไม่ผ่าน'),
  (2, 'ผ่าน'),
  (3, 'ดี'),
  (4, 'ดีเยี่ยม');

INSERT INTO RegBDecision (DecisionID, DecisionName) VALUES
  (0, '-'),
  (1, 'ผ่าน'),
  (2, 'ไม่ผ่าน');

INSERT INTO RegBEntrance (EntranceID, EntranceName) VALUES
  (1, 'สอบคัดเลือก'),
  (2, 'โควตา'),
  (3, 'ย้ายเข้า'),
  (4, 'เรียนต่อสถานศึกษาเดิม'),
  (5, 'อื่นๆ');

-- Cause 0: the student has not left.
INSERT INTO RegBCause (CauseID, CauseName) VALUES
  (0, '-'),
  (1, 'จบการศึกษา'),
  (2, 'ย้ายสถานศึกษา'),
  (3, 'ออกกลางคัน'),
  (4, 'ถึงแก่กรรม'),
  (5, 'ขาดเรียนนาน'),
  (6, 'อื่นๆ');

INSERT INTO RegBRelation (RelationID, RelationName) VALUES
  (1, 'บิดา'),
  (2, 'มารดา'),
  (3, 'ปู่'),
  (4, 'ย่า'),
  (5, 'ตา'),
  (6, 'ยาย'),
  (7, 'ลุง'),
  (8, 'ป้า'),
  (9, 'น้า'),
  (10, 'อา'),
  (11, 'พี่'),
  (12, 'ญาติ'),
  (13, 'อื่นๆ');

INSERT INTO RegBOccupation (OccupationID, OccupationName) VALUES
  (1, 'รับราชการ'),
  (2, 'พนักงานรัฐวิสาหกิจ'),
  (3, 'พนักงานบริษัท'),
  (4, 'ค้าขาย'),
  (5, 'ธุรกิจส่วนตัว'),
  (6, 'เกษตรกร'),
  (7, 'ประมง'),
  (8, 'รับจ้าง'),
  (9, 'แม่บ้าน'),
  (10, 'ไม่ได้ประกอบอาชีพ'),
  (11, 'อื่นๆ');

INSERT INTO RegBMarry (MarryID, MarryName) VALUES
  (1, 'อยู่ด้วยกัน'),
  (2, 'หย่าร้าง'),
  (3, 'แยกกันอยู่'),
  (4, 'บิดาถึงแก่กรรม'),
  (5, 'มารดาถึงแก่กรรม'),
  (6, 'บิดาและมารดาถึงแก่กรรม'),
  (7, 'อื่นๆ');

INSERT INTO RegBCripple (CrippleID, CrippleName) VALUES
  (0, 'ไม่พิการ'),
  (1, 'บกพร่องทางการเห็น'),
  (2, 'บกพร่องทางการได้ยิน'),
  (3, 'บกพร่องทางสติปัญญา'),
  (4, 'บกพร่องทางร่างกายหรือสุขภาพ'),
  (5, 'บกพร่องทางการเรียนรู้'),
  (6, 'บกพร่องทางการพูดและภาษา'),
  (7, 'บกพร่องทางพฤติกรรมหรืออารมณ์'),
  (8, 'ออทิสติก'),
  (9, 'พิการซ้อน');
