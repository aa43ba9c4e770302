-- Database layout, version 24, for Microsoft SQL Server.
--
-- The same tables, keys, indexes and views as sqlite/layout.sql, with the
-- SQL Server types: tinyint, smallint, int, int IDENTITY(1,1) for autonumber
-- keys, float, nvarchar(n), ntext, datetime, image. Text keys compare without
-- letter case through the database's default (case-insensitive) collation.
-- Run it with sqlcmd or the management studio; batches are separated by GO.

------------------------------------------------------------------------------
-- System
------------------------------------------------------------------------------

CREATE TABLE SysMConfig (
  ConfigID int NOT NULL PRIMARY KEY,
  DatabaseVersion int
);

CREATE TABLE SysMParam (
  ParamID int NOT NULL,
  ParamIndex int NOT NULL,
  ParamGroup nvarchar(255),
  ParamName nvarchar(255),
  ParamValue nvarchar(255),
  PRIMARY KEY (ParamID, ParamIndex)
);

CREATE TABLE SysMUser (
  UserID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  UserLogin nvarchar(20) UNIQUE,
  UserPassword nvarchar(10),
  UserName nvarchar(80),
  UserDescription nvarchar(80),
  PersonID int,
  Version nvarchar(14),
  UpdateUserID smallint
);

CREATE TABLE SysTUserPermit (
  UserID int NOT NULL,
  ModuleID smallint NOT NULL,
  PermitID int,
  Version nvarchar(14),
  UpdateUserID smallint,
  PRIMARY KEY (UserID, ModuleID)
);

CREATE TABLE SysBModule (
  ModuleID smallint NOT NULL PRIMARY KEY,
  ModuleName nvarchar(255),
  Vorn int
);

CREATE TABLE SysBPermit (
  PermitID int NOT NULL PRIMARY KEY,
  PermitName nvarchar(255)
);

------------------------------------------------------------------------------
-- Common: persons, addresses, the school
------------------------------------------------------------------------------

CREATE TABLE ComMPerson (
  PersonID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  PersonTypeID tinyint,
  PersonCode nvarchar(13),
  PrefixID smallint,
  FirstName nvarchar(30),
  LastName nvarchar(40),
  GenderID tinyint,
  BloodID tinyint,
  PID nvarchar(13),
  BirthDate datetime,
  NationID tinyint,
  LineageID tinyint,
  ReligionID tinyint,
  SchoolID int,
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE UNIQUE INDEX ComMPerson_TypeCode ON ComMPerson (PersonTypeID, PersonCode) WHERE PersonCode IS NOT NULL;
CREATE INDEX ComMPerson_PID ON ComMPerson (PID);

CREATE TABLE ComMAddress (
  PersonID int NOT NULL PRIMARY KEY,
  RHomeCode nvarchar(11),
  RHomeNo nvarchar(80),
  RGroupNo smallint,
  RSoi nvarchar(50),
  RRoad nvarchar(50),
  RProvinceID tinyint,
  RDistrictID smallint,
  RTambonID int,
  RPostCode nvarchar(5),
  HomeCode nvarchar(11),
  HomeNo nvarchar(80),
  GroupNo smallint,
  Soi nvarchar(50),
  Road nvarchar(50),
  ProvinceID tinyint,
  DistrictID smallint,
  TambonID int,
  PostCode nvarchar(5),
  Tel nvarchar(30),
  Mobile nvarchar(30),
  Email nvarchar(100),
  Version nvarchar(14),
  UserID smallint
);

CREATE TABLE ComMPersonPicture (
  PersonID int NOT NULL PRIMARY KEY,
  Picture image,
  Version nvarchar(14),
  UserID smallint
);

CREATE TABLE ComMSchool (
  SchoolID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  SchoolCode nvarchar(10),
  SchooPrefix nvarchar(20),
  SchoolName nvarchar(100),
  Department nvarchar(100),
  AcademicArea nvarchar(100),
  RegisterName nvarchar(80),
  PP4Name nvarchar(80),
  DirectorName nvarchar(80),
  DirectorPostID tinyint,
  AcademicName nvarchar(255),
  AcademicPostName nvarchar(255),
  HomeCode nvarchar(11),
  HomeNo nvarchar(80),
  GroupNo smallint,
  Soi nvarchar(50),
  Road nvarchar(50),
  ProvinceID tinyint,
  DistrictID smallint,
  TambonID int,
  PostCode nvarchar(5),
  Tel nvarchar(80),
  Fax nvarchar(50),
  WebSite nvarchar(80),
  Email nvarchar(80),
  EstablishDate datetime,
  UTMX float,
  UTMY float,
  UTMZone smallint,
  ComputerTeachQuantity smallint,
  ComputerManageQuantity smallint,
  Term1Date nvarchar(5),
  Term2Date nvarchar(5),
  PermitDate nvarchar(5),
  GenderSorting int,
  Spliter nvarchar(255),
  Picture image,
  Version nvarchar(14),
  UserID smallint
);

------------------------------------------------------------------------------
-- Common reference tables
------------------------------------------------------------------------------

CREATE TABLE ComBPrefix (
  PrefixID smallint NOT NULL PRIMARY KEY,
  PrefixName nvarchar(60),
  PrefixSName nvarchar(30),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE ComBGender (
  GenderID tinyint NOT NULL PRIMARY KEY,
  GenderName nvarchar(10),
  GenderNameEng nvarchar(10),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE ComBNation (
  NationID tinyint NOT NULL PRIMARY KEY,
  NationName nvarchar(60),
  NationNameEng nvarchar(80),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE ComBLineage (
  LineageID tinyint NOT NULL PRIMARY KEY,
  LineageName nvarchar(50),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE ComBReligion (
  ReligionID tinyint NOT NULL PRIMARY KEY,
  ReligionName nvarchar(60),
  ReligionNameEng nvarchar(80),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE ComBBlood (
  BloodID tinyint NOT NULL PRIMARY KEY,
  BloodName nvarchar(10),
  BloodNameEng nvarchar(10),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE ComBProvince (
  ProvinceID tinyint NOT NULL PRIMARY KEY,
  ProvinceName nvarchar(60),
  ProvinceNameEng nvarchar(60),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE ComBDistrict (
  DistrictID smallint NOT NULL PRIMARY KEY,
  ProvinceID tinyint,
  DistrictName nvarchar(60),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE INDEX ComBDistrict_Province ON ComBDistrict (ProvinceID);

CREATE TABLE ComBTambon (
  TambonID int NOT NULL PRIMARY KEY,
  DistrictID smallint,
  ProvinceID tinyint,
  TambonName nvarchar(60),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE INDEX ComBTambon_District ON ComBTambon (DistrictID);
CREATE INDEX ComBTambon_Province ON ComBTambon (ProvinceID);

CREATE TABLE ComBDirectorPost (
  DirectorPostID tinyint NOT NULL PRIMARY KEY,
  DirectorPostName nvarchar(150),
  DirectorPostNameEng nvarchar(150),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE ComBPersonType (
  PersonTypeID tinyint NOT NULL PRIMARY KEY,
  PersonTypeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

------------------------------------------------------------------------------
-- School facilities and finance
------------------------------------------------------------------------------

CREATE TABLE SchBAreaType (
  AreaTypeID tinyint NOT NULL PRIMARY KEY,
  AreaTypeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE SchTArea (
  SchoolID int NOT NULL,
  AreaTypeID tinyint NOT NULL,
  Rai int NOT NULL,
  Ngan int NOT NULL,
  Va float,
  PRIMARY KEY (SchoolID, AreaTypeID, Rai, Ngan)
);

CREATE TABLE SchTBuilding (
  SchoolID int NOT NULL,
  BuildingType nvarchar(255) NOT NULL,
  BuildingQuantity int,
  PRIMARY KEY (SchoolID, BuildingType)
);

CREATE TABLE SchTReward (
  SchoolID int NOT NULL,
  RewardYear smallint NOT NULL,
  RewardName nvarchar(255) NOT NULL,
  RewardSource nvarchar(255) NOT NULL,
  PRIMARY KEY (SchoolID, RewardYear, RewardName, RewardSource)
);

CREATE TABLE SchTRoom (
  SchoolID int NOT NULL,
  RoomType nvarchar(255) NOT NULL,
  RoomQuantity int,
  PRIMARY KEY (SchoolID, RoomType)
);

CREATE TABLE FinBReceiveType (
  ReceiveTypeID smallint NOT NULL PRIMARY KEY,
  ReceiveTypeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

------------------------------------------------------------------------------
-- Student identity card design
------------------------------------------------------------------------------

CREATE TABLE VrkMCardDesign (
  CardID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  SchoolName nvarchar(255),
  SchoolAddress nvarchar(255),
  PermitName nvarchar(255),
  IssueDate datetime,
  ExpiryDate datetime,
  LFT16 nvarchar(255),
  LFT17 nvarchar(255),
  LFT18 nvarchar(255),
  LFT19 nvarchar(255),
  LFT20 nvarchar(255),
  LBT8 nvarchar(255),
  LBT9 nvarchar(255),
  LBT10 nvarchar(255),
  LBT11 nvarchar(255),
  LBT12 nvarchar(255),
  CardFrontPicture image,
  CardBackPicture image,
  CardLogoPicture image,
  CardFrontStatus int,
  CardBackStatus int,
  Version nvarchar(14),
  UserID smallint
);

CREATE TABLE VrkTCardDesignDetail (
  CardID int NOT NULL,
  SideID smallint NOT NULL,
  LabelIndex smallint NOT NULL,
  PostLeft int,
  PostTop int,
  FontSize int,
  ActiveStatus tinyint DEFAULT 1,
  PRIMARY KEY (CardID, SideID, LabelIndex)
);

------------------------------------------------------------------------------
-- Registration reference tables
------------------------------------------------------------------------------

CREATE TABLE RegBClass (
  ClassID tinyint NOT NULL PRIMARY KEY,
  ClassName nvarchar(30),
  ClassSName nvarchar(20),
  ClassNameEng nvarchar(30),
  CurriculumID tinyint,
  ClassNo tinyint,
  ClassLevel tinyint,
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBCurriculum (
  CurriculumID tinyint NOT NULL PRIMARY KEY,
  CurriculumName nvarchar(60),
  Requirments ntext,
  RequirmentsEng ntext,
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBMajor (
  MajorID tinyint NOT NULL PRIMARY KEY,
  MajorName nvarchar(50),
  MajorSName nvarchar(10),
  MajorNameEng nvarchar(80),
  ScienceStatus tinyint DEFAULT 0,
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBRoom (
  RoomID tinyint NOT NULL PRIMARY KEY,
  RoomName nvarchar(50),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBTerm (
  TermID tinyint NOT NULL PRIMARY KEY,
  TermName nvarchar(50),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBAssess (
  AssessID tinyint NOT NULL PRIMARY KEY,
  AssessName nvarchar(20),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBCause (
  CauseID tinyint NOT NULL PRIMARY KEY,
  CauseName nvarchar(60),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBClassOld (
  ClassID tinyint NOT NULL PRIMARY KEY,
  ClassSName nvarchar(50),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBCripple (
  CrippleID tinyint NOT NULL PRIMARY KEY,
  CrippleName nvarchar(40),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBDecision (
  DecisionID tinyint NOT NULL PRIMARY KEY,
  DecisionName nvarchar(20),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBEntrance (
  EntranceID tinyint NOT NULL PRIMARY KEY,
  EntranceName nvarchar(50),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBGrade (
  GradeID tinyint NOT NULL PRIMARY KEY,
  GradeName nvarchar(255),
  CalCreditStudyStatus int,
  CalGPAStatus int,
  XCredit float,
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBMarry (
  MarryID tinyint NOT NULL PRIMARY KEY,
  MarryName nvarchar(40),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBOccupation (
  OccupationID tinyint NOT NULL PRIMARY KEY,
  OccupationName nvarchar(30),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBRelation (
  RelationID tinyint NOT NULL PRIMARY KEY,
  RelationName nvarchar(40),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBSubjectGroup (
  SubjectGroupID tinyint NOT NULL PRIMARY KEY,
  SubjectGroupName nvarchar(60),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBSubjectSubGroup (
  SubjectSubGroupID smallint NOT NULL PRIMARY KEY,
  SubjectGroupID tinyint,
  SubjectSubGroupName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBSubjectType (
  SubjectTypeID tinyint NOT NULL PRIMARY KEY,
  SubjectTypeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBStudyGroup (
  StudyGroupID smallint NOT NULL PRIMARY KEY,
  StudyGroupName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBScoreGrade (
  ScoreGradeID tinyint NOT NULL PRIMARY KEY,
  ScoreGradeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBTranspose (
  TransposeID tinyint NOT NULL PRIMARY KEY,
  TransposeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegBDispose (
  DisposeID tinyint NOT NULL PRIMARY KEY,
  DisposeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

------------------------------------------------------------------------------
-- Registration: students, classes, subjects, transcripts
------------------------------------------------------------------------------

CREATE TABLE RegMStudent (
  PersonID int NOT NULL PRIMARY KEY,
  FatherPrefixID smallint,
  FatherFirstName nvarchar(30),
  FatherLastName nvarchar(40),
  FatherPID nvarchar(13),
  FatherOccupationID tinyint,
  FatherCrippleID tinyint,
  FatherSalary int,
  FatherTel nvarchar(40),
  FatherNameEng nvarchar(255),
  MotherPrefixID smallint,
  MotherFirstName nvarchar(30),
  MotherLastName nvarchar(40),
  MotherPID nvarchar(13),
  MotherOccupationID tinyint,
  MotherCrippleID tinyint,
  MotherSalary int,
  MotherTel nvarchar(40),
  MotherNameEng nvarchar(255),
  GuardianPrefixID smallint,
  GuardianFirstName nvarchar(30),
  GuardianLastName nvarchar(40),
  GuardianPID nvarchar(13),
  GuardianOccupationID tinyint,
  GuardianSalary int,
  GuardianTel nvarchar(40),
  RelationID tinyint,
  CrippleID tinyint,
  Tall float,
  Weight float,
  MarryID tinyint,
  Brother tinyint,
  StudyBrother tinyint,
  NickName nvarchar(20),
  Talent nvarchar(100),
  Remark ntext,
  Version nvarchar(14),
  UserID smallint
);

CREATE TABLE RegTEducation (
  PersonID int NOT NULL,
  CurriculumID tinyint NOT NULL,
  MajorID tinyint,
  PP1SET nvarchar(10),
  PP1NO nvarchar(10),
  PP4NO nvarchar(10),
  StartDate datetime,
  EntranceID tinyint,
  PermitDate datetime,
  EndDate datetime,
  CauseID tinyint DEFAULT 0,
  OldSchoolName nvarchar(100),
  OldSchoolDistrictID smallint,
  OldSchoolProvinceID tinyint,
  OldSchoolClassID tinyint,
  OldGPA nvarchar(4),
  CreditEarned nvarchar(10),
  AssessLiteratureID tinyint DEFAULT 0,
  AssessQualityID tinyint DEFAULT 0,
  AssessActivityID tinyint DEFAULT 0,
  DecisionSubjectNormalID tinyint DEFAULT 0,
  DecisionSubjectExtendID tinyint DEFAULT 0,
  DecisionLiteratureID tinyint DEFAULT 0,
  DecisionQualityID tinyint DEFAULT 0,
  DecisionActivityID tinyint DEFAULT 0,
  ThaiScore float,
  MathScore float,
  ScienceScore float,
  SocialScore float,
  HealthScore float,
  ArtScore float,
  JobScore float,
  EngScore float,
  ONetGPA float,
  NationResult ntext,
  Remark ntext,
  OldSchoolNameEng nvarchar(100),
  RemarkEng ntext,
  Version nvarchar(14),
  UserID smallint,
  RemarkPP3 ntext,
  PRIMARY KEY (PersonID, CurriculumID)
);

CREATE TABLE RegTClassRoom (
  PersonID int NOT NULL,
  AcademicYear smallint NOT NULL,
  ClassID tinyint,
  RoomID tinyint,
  OrderNumber tinyint,
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1,
  PRIMARY KEY (PersonID, AcademicYear)
);

CREATE INDEX RegTClassRoom_YearClassRoom ON RegTClassRoom (AcademicYear, ClassID, RoomID);

CREATE TABLE RegMSubject (
  SubjectID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  CurriculumID tinyint,
  AcademicYear smallint,
  SubjectCode nvarchar(255),
  ReportSubjectCode nvarchar(255),
  SubjectName nvarchar(255),
  SubjectCodeEng nvarchar(255),
  SubjectNameEng nvarchar(255),
  Credits float,
  SubjectHours int,
  WeekHours float,
  SubjectTypeID tinyint,
  SubjectGroupID tinyint,
  SubjectSubGroupID smallint,
  SchoolID int,
  Version nvarchar(14),
  UserID smallint
);

CREATE INDEX RegMSubject_CurriculumYearCode ON RegMSubject (CurriculumID, AcademicYear, SubjectCode);

CREATE TABLE RegTTranscript (
  PersonID int NOT NULL,
  SubjectID int NOT NULL,
  AcademicYear smallint,
  TermID tinyint NOT NULL,
  GradeID tinyint,
  ReGradeID tinyint,
  ReStudyGradeID tinyint,
  AssessLiteratureID tinyint,
  AssessQualityID tinyint,
  Version nvarchar(14),
  UserID smallint,
  PRIMARY KEY (PersonID, SubjectID, TermID)
);

CREATE INDEX RegTTranscript_Subject ON RegTTranscript (SubjectID);

CREATE TABLE RegMCourse (
  CourseID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  AcademicYear smallint,
  CurriculumID tinyint,
  CourseName nvarchar(255)
);

CREATE TABLE RegTCourseDetail (
  CourseID int NOT NULL,
  SubjectID int NOT NULL,
  PRIMARY KEY (CourseID, SubjectID)
);

CREATE TABLE RegTHeadRoom (
  AcademicYear smallint NOT NULL,
  ClassID tinyint NOT NULL,
  RoomID tinyint NOT NULL,
  PersonID int,
  PRIMARY KEY (AcademicYear, ClassID, RoomID)
);

CREATE TABLE RegTNameChange (
  PersonID int NOT NULL,
  CurriculumID tinyint NOT NULL,
  RelationID tinyint NOT NULL,
  PRIMARY KEY (CurriculumID, PersonID, RelationID)
);

CREATE TABLE RegTTeach (
  StudyGroupID smallint NOT NULL,
  SubjectID int NOT NULL,
  AcademicYear smallint,
  TermID tinyint NOT NULL,
  ClassID tinyint NOT NULL,
  RoomID tinyint NOT NULL,
  PersonID int,
  Person2ID int,
  Person3ID int,
  PRIMARY KEY (StudyGroupID, SubjectID, TermID, ClassID, RoomID)
);

CREATE TABLE RegTPP2Design (
  PP2DesignID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  FieldName nvarchar(50),
  PostLeft int,
  PostTop int,
  FontSize int,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE RegTPP3Design (
  PP3DesignID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  FieldName nvarchar(50),
  PostLeft int,
  PostTop int,
  FontSize int,
  ActiveStatus tinyint DEFAULT 1
);

------------------------------------------------------------------------------
-- Personnel
------------------------------------------------------------------------------

CREATE TABLE PsnBTeacherType (
  TeacherTypeID tinyint NOT NULL PRIMARY KEY,
  TeacherTypeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE PsnBGraduate (
  GraduateID tinyint NOT NULL PRIMARY KEY,
  GraduateName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE PsnBKnowledge (
  KnowledgeID tinyint NOT NULL PRIMARY KEY,
  KnowledgeName nvarchar(255),
  Version nvarchar(14),
  UserID smallint,
  ActiveStatus tinyint DEFAULT 1
);

CREATE TABLE PsnMTeacher (
  PersonID int NOT NULL PRIMARY KEY,
  TeacherTypeID tinyint,
  SubjectGroupID tinyint,
  PositionName nvarchar(80),
  LevelName nvarchar(50),
  WorkDate datetime,
  TeachDate datetime,
  Salary int,
  LicenseStatus tinyint,
  CertificateStatus tinyint,
  SchedularName nvarchar(80),
  Talent nvarchar(100)
);

CREATE TABLE PsnTGraduate (
  PersonID int NOT NULL,
  GraduateID tinyint NOT NULL,
  DegreeName nvarchar(255) NOT NULL,
  MajorName nvarchar(255) NOT NULL,
  MinorName nvarchar(255),
  PRIMARY KEY (PersonID, GraduateID, DegreeName, MajorName)
);

CREATE TABLE PsnTKnowledge (
  PersonID int NOT NULL,
  KnowledgeID tinyint NOT NULL,
  Course nvarchar(255) NOT NULL,
  CourseYear smallint NOT NULL,
  PRIMARY KEY (PersonID, KnowledgeID, Course, CourseYear)
);

------------------------------------------------------------------------------
-- Views
--
-- Reference tables are always LEFT JOINed, so a missing or unknown reference
-- id gives an empty name and never drops a row.
------------------------------------------------------------------------------
GO

CREATE VIEW VComPersonFull AS
SELECT
  p.PersonID AS PersonID,
  p.PersonCode AS PersonCode,
  pf.PrefixName AS PrefixName,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  p.PID AS PID,
  g.GenderName AS GenderName,
  p.BirthDate AS BirthDate,
  n.NationName AS NationName,
  rl.ReligionName AS ReligionName,
  l.LineageName AS LineageName
FROM ComMPerson p
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID;
GO

CREATE VIEW VComAddress AS
SELECT
  a.PersonID AS PersonID,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.RHomeCode AS RHomeCode,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode
FROM ComMAddress a
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID;
GO

-- The first ten columns are the family names; the rest are the further
-- family and student details that the web-service upload reads by name.
CREATE VIEW VRegStudentFamily AS
SELECT
  s.PersonID AS PersonID,
  fpf.PrefixName AS FatherPrefixName,
  s.FatherFirstName AS FatherFirstName,
  s.FatherLastName AS FatherLastName,
  mpf.PrefixName AS MotherPrefixName,
  s.MotherFirstName AS MotherFirstName,
  s.MotherLastName AS MotherLastName,
  gpf.PrefixName AS GuardianPrefixName,
  s.GuardianFirstName AS GuardianFirstName,
  s.GuardianLastName AS GuardianLastName,
  s.FatherPID AS FatherPID,
  fcr.CrippleName AS FatherCrippleName,
  foc.OccupationName AS FatherOccupationName,
  s.FatherSalary AS FatherSalary,
  s.FatherTel AS FatherTel,
  s.MotherPID AS MotherPID,
  mcr.CrippleName AS MotherCrippleName,
  moc.OccupationName AS MotherOccupationName,
  s.MotherSalary AS MotherSalary,
  s.MotherTel AS MotherTel,
  s.GuardianPID AS GuardianPID,
  rel.RelationName AS RelationName,
  goc.OccupationName AS GuardianOccupationName,
  s.GuardianSalary AS GuardianSalary,
  s.GuardianTel AS GuardianTel,
  scr.CrippleName AS CrippleName,
  s.Tall AS Tall,
  s.Weight AS Weight,
  mr.MarryName AS MarryName,
  s.Brother AS Brother,
  s.StudyBrother AS StudyBrother,
  s.NickName AS NickName,
  s.Talent AS Talent
FROM RegMStudent s
  LEFT JOIN ComBPrefix fpf ON fpf.PrefixID = s.FatherPrefixID
  LEFT JOIN ComBPrefix mpf ON mpf.PrefixID = s.MotherPrefixID
  LEFT JOIN ComBPrefix gpf ON gpf.PrefixID = s.GuardianPrefixID
  LEFT JOIN RegBCripple fcr ON fcr.CrippleID = s.FatherCrippleID
  LEFT JOIN RegBCripple mcr ON mcr.CrippleID = s.MotherCrippleID
  LEFT JOIN RegBCripple scr ON scr.CrippleID = s.CrippleID
  LEFT JOIN RegBOccupation foc ON foc.OccupationID = s.FatherOccupationID
  LEFT JOIN RegBOccupation moc ON moc.OccupationID = s.MotherOccupationID
  LEFT JOIN RegBOccupation goc ON goc.OccupationID = s.GuardianOccupationID
  LEFT JOIN RegBRelation rel ON rel.RelationID = s.RelationID
  LEFT JOIN RegBMarry mr ON mr.MarryID = s.MarryID;
GO

CREATE VIEW VRegClassRoom AS
SELECT
  c.AcademicYear AS AcademicYear,
  c.ClassID AS ClassID,
  c.RoomID AS RoomID,
  cl.CurriculumID AS CurriculumID,
  c.PersonID AS PersonID,
  c.OrderNumber AS OrderNumber,
  p.GenderID AS GenderID,
  p.PersonCode AS PersonCode,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  CASE WHEN LEN(p.PID) = 13 AND p.PID NOT LIKE '%[^0-9]%'
       THEN SUBSTRING(p.PID, 1, 1) + '-' + SUBSTRING(p.PID, 2, 4) + '-' + SUBSTRING(p.PID, 6, 5)
            + '-' + SUBSTRING(p.PID, 11, 2) + '-' + SUBSTRING(p.PID, 13, 1)
       ELSE p.PID END AS PIDformat,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  cl.ClassName AS ClassName,
  rm.RoomName AS RoomName
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID;
GO

CREATE VIEW VRegClassRoomCurriculum AS
SELECT
  c.PersonID AS PersonID,
  c.AcademicYear AS AcademicYear,
  c.ClassID AS ClassID,
  cl.CurriculumID AS CurriculumID,
  c.ActiveStatus AS ActiveStatus
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID;
GO

CREATE VIEW VRegClassRoomFull AS
SELECT
  c.PersonID AS PersonID,
  c.AcademicYear AS AcademicYear,
  cl.CurriculumID AS CurriculumID,
  cl.ClassSName AS ClassSName,
  rm.RoomName AS RoomName,
  cu.CurriculumName AS CurriculumName
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN RegBCurriculum cu ON cu.CurriculumID = cl.CurriculumID;
GO

CREATE VIEW VVrkPerson AS
SELECT
  c.AcademicYear AS AcademicYear,
  c.PersonID AS PersonID,
  c.ClassID AS ClassID,
  c.RoomID AS RoomID,
  c.OrderNumber AS OrderNumber,
  p.GenderID AS GenderID,
  p.PersonCode AS PersonCode,
  COALESCE(pf.PrefixSName, N'') + COALESCE(p.FirstName, N'') + N' ' + COALESCE(p.LastName, N'') AS StudentName,
  CASE WHEN LEN(p.PID) = 13 AND p.PID NOT LIKE '%[^0-9]%'
       THEN SUBSTRING(p.PID, 1, 1) + '-' + SUBSTRING(p.PID, 2, 4) + '-' + SUBSTRING(p.PID, 6, 5)
            + '-' + SUBSTRING(p.PID, 11, 2) + '-' + SUBSTRING(p.PID, 13, 1)
       ELSE p.PID END AS PIDformat,
  b.BloodName AS BloodName,
  cl.ClassName AS ClassName,
  rm.RoomName AS RoomName,
  p.BirthDate AS BirthDate,
  pic.Picture AS Picture,
  p.PersonCode AS BarCode
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN ComMPersonPicture pic ON pic.PersonID = c.PersonID;
GO

CREATE VIEW VRegStudentHistory AS
SELECT
  e.CurriculumID AS CurriculumID,
  e.PersonID AS PersonID,
  p.PersonCode AS PersonCode,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  b.BloodName AS BloodName,
  n.NationName AS NationName,
  rl.ReligionName AS ReligionName,
  a.HomeCode AS HomeCode,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.RHomeCode AS RHomeCode,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  s.FatherFirstName AS FatherFirstName,
  s.FatherLastName AS FatherLastName,
  s.FatherPID AS FatherPID,
  s.MotherFirstName AS MotherFirstName,
  s.MotherLastName AS MotherLastName,
  s.MotherPID AS MotherPID,
  s.GuardianFirstName AS GuardianFirstName,
  s.GuardianLastName AS GuardianLastName,
  s.GuardianPID AS GuardianPID,
  mj.MajorName AS MajorName,
  e.PP1SET AS PP1SET,
  e.PP1NO AS PP1NO,
  e.StartDate AS StartDate,
  e.PermitDate AS PermitDate,
  e.EndDate AS EndDate,
  ca.CauseName AS CauseName,
  en.EntranceName AS EntranceName,
  e.OldSchoolName AS OldSchoolName,
  op.ProvinceName AS OldSchoolProvinceName,
  oc.ClassSName AS OldSchoolClassName,
  e.OldGPA AS OldGPA,
  dsn.DecisionName AS DecisionSubjectNormalName,
  dse.DecisionName AS DecisionSubjectExtendName,
  dli.DecisionName AS DecisionLiteratureName,
  dqu.DecisionName AS DecisionQualityName,
  dac.DecisionName AS DecisionActivityName,
  ali.AssessName AS AssessLiteratureName,
  aqu.AssessName AS AssessQualityName,
  aac.DecisionName AS AssessActivityName,
  e.Remark AS Remark
FROM RegTEducation e
  INNER JOIN ComMPerson p ON p.PersonID = e.PersonID
  LEFT JOIN RegMStudent s ON s.PersonID = e.PersonID
  LEFT JOIN ComMAddress a ON a.PersonID = e.PersonID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
  LEFT JOIN RegBMajor mj ON mj.MajorID = e.MajorID
  LEFT JOIN RegBCause ca ON ca.CauseID = e.CauseID
  LEFT JOIN RegBEntrance en ON en.EntranceID = e.EntranceID
  LEFT JOIN ComBProvince op ON op.ProvinceID = e.OldSchoolProvinceID
  LEFT JOIN RegBClassOld oc ON oc.ClassID = e.OldSchoolClassID
  LEFT JOIN RegBDecision dsn ON dsn.DecisionID = e.DecisionSubjectNormalID
  LEFT JOIN RegBDecision dse ON dse.DecisionID = e.DecisionSubjectExtendID
  LEFT JOIN RegBDecision dli ON dli.DecisionID = e.DecisionLiteratureID
  LEFT JOIN RegBDecision dqu ON dqu.DecisionID = e.DecisionQualityID
  LEFT JOIN RegBDecision dac ON dac.DecisionID = e.DecisionActivityID
  LEFT JOIN RegBAssess ali ON ali.AssessID = e.AssessLiteratureID
  LEFT JOIN RegBAssess aqu ON aqu.AssessID = e.AssessQualityID
  LEFT JOIN RegBDecision aac ON aac.DecisionID = e.AssessActivityID;
GO

-- Age: whole years on 16 May of the academic year's Gregorian year.
CREATE VIEW VRegGraphAge AS
SELECT
  c.AcademicYear AS AcademicYear,
  CAST((c.AcademicYear - 543) - YEAR(p.BirthDate)
       - CASE WHEN MONTH(p.BirthDate) * 100 + DAY(p.BirthDate) > 516 THEN 1 ELSE 0 END AS int) AS Age
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID;
GO

CREATE VIEW VRegPivotClassRoom AS
SELECT
  c.AcademicYear AS AcademicYear,
  p.PersonCode AS PersonCode,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  cl.ClassSName AS ClassSName,
  rm.RoomName AS RoomName,
  c.ActiveStatus AS ActiveStatus,
  p.BirthDate AS BirthDate,
  CASE WHEN LEN(p.PID) = 13 AND p.PID NOT LIKE '%[^0-9]%'
       THEN SUBSTRING(p.PID, 1, 1) + '-' + SUBSTRING(p.PID, 2, 4) + '-' + SUBSTRING(p.PID, 6, 5)
            + '-' + SUBSTRING(p.PID, 11, 2) + '-' + SUBSTRING(p.PID, 13, 1)
       ELSE p.PID END AS PIDformat,
  g.GenderName AS GenderName,
  CAST((c.AcademicYear - 543) - YEAR(p.BirthDate)
       - CASE WHEN MONTH(p.BirthDate) * 100 + DAY(p.BirthDate) > 516 THEN 1 ELSE 0 END AS int) AS Age
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID;
GO

CREATE VIEW VRegPivotStudent AS
SELECT
  c.AcademicYear AS AcademicYear,
  p.PersonCode AS PersonCode,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  g.GenderName AS GenderName,
  b.BloodName AS BloodName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  n.NationName AS NationName,
  rl.ReligionName AS ReligionName,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  cl.ClassSName AS ClassSName,
  rm.RoomName AS RoomName,
  cu.CurriculumName AS CurriculumName,
  CAST((c.AcademicYear - 543) - YEAR(p.BirthDate)
       - CASE WHEN MONTH(p.BirthDate) * 100 + DAY(p.BirthDate) > 516 THEN 1 ELSE 0 END AS int) AS Age,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  e.OldSchoolName AS OldSchoolName,
  e.OldGPA AS OldGPA,
  en.EntranceName AS EntranceName,
  s.FatherFirstName AS FatherFirstName,
  s.FatherLastName AS FatherLastName,
  s.FatherPID AS FatherPID,
  s.MotherFirstName AS MotherFirstName,
  s.MotherLastName AS MotherLastName,
  s.MotherPID AS MotherPID,
  s.GuardianFirstName AS GuardianFirstName,
  s.GuardianLastName AS GuardianLastName,
  s.GuardianPID AS GuardianPID,
  rel.RelationName AS RelationName,
  scr.CrippleName AS CrippleName,
  s.Tall AS Tall,
  s.Weight AS Weight,
  s.Brother AS Brother,
  s.StudyBrother AS StudyBrother,
  e.PP1SET AS PP1SET,
  e.PP1NO AS PP1NO,
  ca.CauseName AS CauseName,
  pf.PrefixName AS PrefixName,
  l.LineageName AS LineageName,
  a.HomeCode AS HomeCode,
  a.PostCode AS PostCode,
  a.RHomeCode AS RHomeCode,
  a.RPostCode AS RPostCode,
  fpf.PrefixName AS FatherPrefixName,
  s.FatherTel AS FatherTel,
  mpf.PrefixName AS MotherPrefixName,
  s.MotherTel AS MotherTel,
  gpf.PrefixName AS GuardianPrefixName,
  s.GuardianTel AS GuardianTel,
  mj.MajorName AS MajorName,
  e.PP4NO AS PP4NO,
  oc.ClassSName AS OldSchoolClassName,
  op.ProvinceName AS OldSchoolProvinceName,
  e.CreditEarned AS CreditEarned,
  e.ThaiScore AS ThaiScore,
  e.MathScore AS MathScore,
  e.ScienceScore AS ScienceScore,
  e.SocialScore AS SocialScore,
  e.HealthScore AS HealthScore,
  e.ArtScore AS ArtScore,
  e.JobScore AS JobScore,
  e.EngScore AS EngScore,
  e.ONetGPA AS ONetGPA,
  s.NickName AS NickName,
  s.Talent AS Talent
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN RegBCurriculum cu ON cu.CurriculumID = cl.CurriculumID
  LEFT JOIN RegTEducation e ON e.PersonID = c.PersonID AND e.CurriculumID = cl.CurriculumID
  LEFT JOIN RegMStudent s ON s.PersonID = c.PersonID
  LEFT JOIN ComMAddress a ON a.PersonID = c.PersonID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
  LEFT JOIN ComBPrefix fpf ON fpf.PrefixID = s.FatherPrefixID
  LEFT JOIN ComBPrefix mpf ON mpf.PrefixID = s.MotherPrefixID
  LEFT JOIN ComBPrefix gpf ON gpf.PrefixID = s.GuardianPrefixID
  LEFT JOIN RegBCripple scr ON scr.CrippleID = s.CrippleID
  LEFT JOIN RegBRelation rel ON rel.RelationID = s.RelationID
  LEFT JOIN RegBMajor mj ON mj.MajorID = e.MajorID
  LEFT JOIN RegBCause ca ON ca.CauseID = e.CauseID
  LEFT JOIN RegBEntrance en ON en.EntranceID = e.EntranceID
  LEFT JOIN RegBClassOld oc ON oc.ClassID = e.OldSchoolClassID
  LEFT JOIN ComBProvince op ON op.ProvinceID = e.OldSchoolProvinceID;
GO

CREATE VIEW VRegExportSchool AS
SELECT
  sc.SchoolID AS SchoolID,
  sc.SchoolCode AS SchoolCode,
  sc.SchooPrefix AS SchooPrefix,
  sc.SchoolName AS SchoolName,
  sc.Department AS Department,
  sc.AcademicArea AS AcademicArea,
  sc.RegisterName AS RegisterName,
  sc.PP4Name AS PP4Name,
  sc.DirectorName AS DirectorName,
  sc.HomeCode AS HomeCode,
  sc.HomeNo AS HomeNo,
  sc.GroupNo AS GroupNo,
  sc.Soi AS Soi,
  sc.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  sc.PostCode AS PostCode,
  sc.Tel AS Tel,
  sc.Fax AS Fax,
  sc.WebSite AS WebSite,
  sc.Email AS Email,
  sc.EstablishDate AS EstablishDate,
  sc.UTMX AS UTMX,
  sc.UTMY AS UTMY,
  sc.UTMZone AS UTMZone,
  sc.ComputerTeachQuantity AS ComputerTeachQuantity,
  sc.ComputerManageQuantity AS ComputerManageQuantity
FROM ComMSchool sc
  LEFT JOIN ComBTambon t ON t.TambonID = sc.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = sc.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = sc.ProvinceID;
GO

CREATE VIEW VRegExportStudent AS
SELECT
  p.PersonID AS PersonID,
  p.PersonTypeID AS PersonTypeID,
  cl.CurriculumID AS CurriculumID,
  c.ClassID AS ClassID,
  c.RoomID AS RoomID,
  p.PersonCode AS PersonCode,
  pf.PrefixName AS PrefixName,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  g.GenderName AS GenderName,
  n.NationName AS NationName,
  l.LineageName AS LineageName,
  rl.ReligionName AS ReligionName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  b.BloodName AS BloodName,
  p.SchoolID AS SchoolID,
  a.HomeCode AS HomeCode,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.RHomeCode AS RHomeCode,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  c.AcademicYear AS AcademicYear,
  cl.ClassSName AS ClassSName,
  rm.RoomName AS RoomName,
  cu.CurriculumName AS CurriculumName,
  fpf.PrefixName AS FatherPrefixName,
  s.FatherFirstName AS FatherFirstName,
  s.FatherLastName AS FatherLastName,
  s.FatherPID AS FatherPID,
  fcr.CrippleName AS FatherCrippleName,
  foc.OccupationName AS FatherOccupationName,
  s.FatherSalary AS FatherSalary,
  s.FatherTel AS FatherTel,
  mpf.PrefixName AS MotherPrefixName,
  s.MotherFirstName AS MotherFirstName,
  s.MotherLastName AS MotherLastName,
  s.MotherPID AS MotherPID,
  mcr.CrippleName AS MotherCrippleName,
  moc.OccupationName AS MotherOccupationName,
  s.MotherSalary AS MotherSalary,
  s.MotherTel AS MotherTel,
  gpf.PrefixName AS GuardianPrefixName,
  s.GuardianFirstName AS GuardianFirstName,
  s.GuardianLastName AS GuardianLastName,
  s.GuardianPID AS GuardianPID,
  rel.RelationName AS RelationName,
  goc.OccupationName AS GuardianOccupationName,
  s.GuardianSalary AS GuardianSalary,
  s.GuardianTel AS GuardianTel,
  scr.CrippleName AS CrippleName,
  s.Tall AS Tall,
  s.Weight AS Weight,
  mr.MarryName AS MarryName,
  s.Brother AS Brother,
  s.StudyBrother AS StudyBrother,
  s.NickName AS NickName,
  s.Talent AS Talent,
  mj.MajorName AS MajorName,
  e.StartDate AS StartDate,
  e.PP1SET AS PP1SET,
  e.PP1NO AS PP1NO,
  e.PP4NO AS PP4NO,
  e.PermitDate AS PermitDate,
  e.EndDate AS EndDate,
  e.CauseID AS CauseID,
  ca.CauseName AS CauseName,
  dsn.DecisionName AS DecisionSubjectNormalName,
  dse.DecisionName AS DecisionSubjectExtendName,
  dli.DecisionName AS DecisionLiteratureName,
  dqu.DecisionName AS DecisionQualityName,
  dac.DecisionName AS DecisionActivityName,
  ali.AssessName AS AssessLiteratureName,
  aqu.AssessName AS AssessQualityName,
  aac.DecisionName AS AssessActivityName,
  e.OldSchoolName AS OldSchoolName,
  oc.ClassSName AS OldSchoolClassName,
  op.ProvinceName AS OldSchoolProvinceName,
  e.OldGPA AS OldGPA,
  en.EntranceName AS EntranceName,
  e.CreditEarned AS CreditEarned,
  e.ThaiScore AS ThaiScore,
  e.MathScore AS MathScore,
  e.ScienceScore AS ScienceScore,
  e.SocialScore AS SocialScore,
  e.HealthScore AS HealthScore,
  e.ArtScore AS ArtScore,
  e.JobScore AS JobScore,
  e.EngScore AS EngScore,
  e.ONetGPA AS ONetGPA,
  e.OldSchoolNameEng AS OldSchoolNameEng
FROM RegTClassRoom c
  INNER JOIN ComMPerson p ON p.PersonID = c.PersonID
  LEFT JOIN RegBClass cl ON cl.ClassID = c.ClassID
  LEFT JOIN RegBRoom rm ON rm.RoomID = c.RoomID
  LEFT JOIN RegBCurriculum cu ON cu.CurriculumID = cl.CurriculumID
  LEFT JOIN RegTEducation e ON e.PersonID = c.PersonID AND e.CurriculumID = cl.CurriculumID
  LEFT JOIN RegMStudent s ON s.PersonID = c.PersonID
  LEFT JOIN ComMAddress a ON a.PersonID = c.PersonID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
  LEFT JOIN ComBPrefix fpf ON fpf.PrefixID = s.FatherPrefixID
  LEFT JOIN ComBPrefix mpf ON mpf.PrefixID = s.MotherPrefixID
  LEFT JOIN ComBPrefix gpf ON gpf.PrefixID = s.GuardianPrefixID
  LEFT JOIN RegBCripple fcr ON fcr.CrippleID = s.FatherCrippleID
  LEFT JOIN RegBCripple mcr ON mcr.CrippleID = s.MotherCrippleID
  LEFT JOIN RegBCripple scr ON scr.CrippleID = s.CrippleID
  LEFT JOIN RegBOccupation foc ON foc.OccupationID = s.FatherOccupationID
  LEFT JOIN RegBOccupation moc ON moc.OccupationID = s.MotherOccupationID
  LEFT JOIN RegBOccupation goc ON goc.OccupationID = s.GuardianOccupationID
  LEFT JOIN RegBRelation rel ON rel.RelationID = s.RelationID
  LEFT JOIN RegBMarry mr ON mr.MarryID = s.MarryID
  LEFT JOIN RegBMajor mj ON mj.MajorID = e.MajorID
  LEFT JOIN RegBCause ca ON ca.CauseID = e.CauseID
  LEFT JOIN RegBEntrance en ON en.EntranceID = e.EntranceID
  LEFT JOIN RegBClassOld oc ON oc.ClassID = e.OldSchoolClassID
  LEFT JOIN ComBProvince op ON op.ProvinceID = e.OldSchoolProvinceID
  LEFT JOIN RegBDecision dsn ON dsn.DecisionID = e.DecisionSubjectNormalID
  LEFT JOIN RegBDecision dse ON dse.DecisionID = e.DecisionSubjectExtendID
  LEFT JOIN RegBDecision dli ON dli.DecisionID = e.DecisionLiteratureID
  LEFT JOIN RegBDecision dqu ON dqu.DecisionID = e.DecisionQualityID
  LEFT JOIN RegBDecision dac ON dac.DecisionID = e.DecisionActivityID
  LEFT JOIN RegBAssess ali ON ali.AssessID = e.AssessLiteratureID
  LEFT JOIN RegBAssess aqu ON aqu.AssessID = e.AssessQualityID
  LEFT JOIN RegBDecision aac ON aac.DecisionID = e.AssessActivityID;
GO

CREATE VIEW VRegExportTeacher AS
SELECT
  p.PersonID AS PersonID,
  p.PersonTypeID AS PersonTypeID,
  p.PersonCode AS PersonCode,
  pf.PrefixName AS PrefixName,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  g.GenderName AS GenderName,
  n.NationName AS NationName,
  rl.ReligionName AS ReligionName,
  l.LineageName AS LineageName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  b.BloodName AS BloodName,
  p.SchoolID AS SchoolID,
  sg.SubjectGroupName AS SubjectGroupName,
  a.HomeCode AS HomeCode,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.RHomeCode AS RHomeCode,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  tc.PositionName AS PositionName,
  tc.LevelName AS LevelName,
  tc.WorkDate AS WorkDate,
  tc.TeachDate AS TeachDate,
  tc.Salary AS Salary,
  tc.LicenseStatus AS LicenseStatus,
  tc.CertificateStatus AS CertificateStatus,
  tc.SchedularName AS SchedularName,
  tc.Talent AS Talent
FROM ComMPerson p
  LEFT JOIN PsnMTeacher tc ON tc.PersonID = p.PersonID
  LEFT JOIN ComMAddress a ON a.PersonID = p.PersonID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN RegBSubjectGroup sg ON sg.SubjectGroupID = tc.SubjectGroupID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
WHERE p.PersonTypeID = 1;
GO

-- Effective grade: the re-study grade, else the re-examination grade, else
-- the first grade. Grade 0 is the "-" row (no grade) and does not replace.
CREATE VIEW VRegTTranscript AS
SELECT
  tr.PersonID AS PersonID,
  tr.SubjectID AS SubjectID,
  tr.AcademicYear AS AcademicYear,
  tr.TermID AS TermID,
  COALESCE(NULLIF(tr.ReStudyGradeID, 0), NULLIF(tr.ReGradeID, 0), tr.GradeID) AS GradeID
FROM RegTTranscript tr;
GO

-- Averages are written with two decimals, cut and not rounded: the first
-- four characters of the ratio written with ten decimals ("3.285714..." gives
-- "3.28"). Learning area 9 takes part in no average.
CREATE VIEW VRegGPAPerson AS
SELECT
  vt.PersonID AS PersonID,
  sj.CurriculumID AS CurriculumID,
  CASE WHEN SUM(CASE WHEN gr.CalGPAStatus = 1 AND COALESCE(sj.SubjectGroupID, 0) <> 9 THEN sj.Credits ELSE 0 END) > 0
       THEN SUBSTRING(STR(
              SUM(CASE WHEN gr.CalGPAStatus = 1 AND COALESCE(sj.SubjectGroupID, 0) <> 9 THEN sj.Credits * gr.XCredit ELSE 0 END)
              / SUM(CASE WHEN gr.CalGPAStatus = 1 AND COALESCE(sj.SubjectGroupID, 0) <> 9 THEN sj.Credits ELSE 0 END), 11, 10), 1, 4)
       ELSE '0.00' END AS GPA,
  COALESCE(SUM(sj.Credits), 0) AS CreditAll,
  COALESCE(SUM(CASE WHEN gr.CalCreditStudyStatus = 1 THEN sj.Credits ELSE 0 END), 0) AS CreditTrue
FROM VRegTTranscript vt
  INNER JOIN RegMSubject sj ON sj.SubjectID = vt.SubjectID
  LEFT JOIN RegBGrade gr ON gr.GradeID = vt.GradeID
GROUP BY vt.PersonID, sj.CurriculumID;
GO

CREATE VIEW VRegGPASubjectGroup AS
SELECT
  PersonID,
  CurriculumID,
  CASE WHEN C1 > 0 THEN SUBSTRING(STR(P1 / C1, 11, 10), 1, 4) ELSE '0.00' END AS ThaiGPA,
  CASE WHEN C2 > 0 THEN SUBSTRING(STR(P2 / C2, 11, 10), 1, 4) ELSE '0.00' END AS MathGPA,
  CASE WHEN C3 > 0 THEN SUBSTRING(STR(P3 / C3, 11, 10), 1, 4) ELSE '0.00' END AS ScienceGPA,
  CASE WHEN C4 > 0 THEN SUBSTRING(STR(P4 / C4, 11, 10), 1, 4) ELSE '0.00' END AS SocialGPA,
  CASE WHEN C5 > 0 THEN SUBSTRING(STR(P5 / C5, 11, 10), 1, 4) ELSE '0.00' END AS HealthGPA,
  CASE WHEN C6 > 0 THEN SUBSTRING(STR(P6 / C6, 11, 10), 1, 4) ELSE '0.00' END AS ArtGPA,
  CASE WHEN C7 > 0 THEN SUBSTRING(STR(P7 / C7, 11, 10), 1, 4) ELSE '0.00' END AS JobGPA,
  CASE WHEN C8 > 0 THEN SUBSTRING(STR(P8 / C8, 11, 10), 1, 4) ELSE '0.00' END AS EngGPA
FROM (
  SELECT
    vt.PersonID AS PersonID,
    sj.CurriculumID AS CurriculumID,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 1 AND gr.CalGPAStatus = 1 THEN sj.Credits END), 0) AS C1,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 1 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END), 0) AS P1,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 2 AND gr.CalGPAStatus = 1 THEN sj.Credits END), 0) AS C2,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 2 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END), 0) AS P2,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 3 AND gr.CalGPAStatus = 1 THEN sj.Credits END), 0) AS C3,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 3 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END), 0) AS P3,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 4 AND gr.CalGPAStatus = 1 THEN sj.Credits END), 0) AS C4,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 4 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END), 0) AS P4,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 5 AND gr.CalGPAStatus = 1 THEN sj.Credits END), 0) AS C5,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 5 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END), 0) AS P5,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 6 AND gr.CalGPAStatus = 1 THEN sj.Credits END), 0) AS C6,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 6 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END), 0) AS P6,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 7 AND gr.CalGPAStatus = 1 THEN sj.Credits END), 0) AS C7,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 7 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END), 0) AS P7,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 8 AND gr.CalGPAStatus = 1 THEN sj.Credits END), 0) AS C8,
    COALESCE(SUM(CASE WHEN sj.SubjectGroupID = 8 AND gr.CalGPAStatus = 1 THEN sj.Credits * gr.XCredit END), 0) AS P8
  FROM VRegTTranscript vt
    INNER JOIN RegMSubject sj ON sj.SubjectID = vt.SubjectID
    LEFT JOIN RegBGrade gr ON gr.GradeID = vt.GradeID
  GROUP BY vt.PersonID, sj.CurriculumID
) AS sums;
GO

-- The layout keeps no score parts; the sums are 0 for every transcript row.
CREATE VIEW VRegScore AS
SELECT
  tr.PersonID AS PersonID,
  tr.SubjectID AS SubjectID,
  tr.AcademicYear AS AcademicYear,
  tr.TermID AS TermID,
  0.0 AS SumSB,
  0.0 AS SumSM,
  0.0 AS SumSA,
  0.0 AS SumSF
FROM RegTTranscript tr
GROUP BY tr.PersonID, tr.SubjectID, tr.AcademicYear, tr.TermID;
GO

CREATE VIEW VWSPerson AS
SELECT
  p.PersonID AS PersonID,
  p.PersonTypeID AS PersonTypeID,
  pt.PersonTypeName AS PersonTypeName,
  p.PersonCode AS PersonCode,
  pf.PrefixName AS PrefixName,
  p.FirstName AS FirstName,
  p.LastName AS LastName,
  g.GenderName AS GenderName,
  b.BloodName AS BloodName,
  p.PID AS PID,
  p.BirthDate AS BirthDate,
  n.NationName AS NationName,
  l.LineageName AS LineageName,
  rl.ReligionName AS ReligionName,
  a.HomeNo AS HomeNo,
  a.GroupNo AS GroupNo,
  a.Soi AS Soi,
  a.Road AS Road,
  t.TambonName AS TambonName,
  d.DistrictName AS DistrictName,
  pv.ProvinceName AS ProvinceName,
  a.PostCode AS PostCode,
  a.Tel AS Tel,
  a.Mobile AS Mobile,
  a.Email AS Email,
  a.RHomeNo AS RHomeNo,
  a.RGroupNo AS RGroupNo,
  a.RSoi AS RSoi,
  a.RRoad AS RRoad,
  rt.TambonName AS RTambonName,
  rd.DistrictName AS RDistrictName,
  rp.ProvinceName AS RProvinceName,
  a.RPostCode AS RPostCode,
  pic.Picture AS Picture
FROM ComMPerson p
  LEFT JOIN ComBPersonType pt ON pt.PersonTypeID = p.PersonTypeID
  LEFT JOIN ComBPrefix pf ON pf.PrefixID = p.PrefixID
  LEFT JOIN ComBGender g ON g.GenderID = p.GenderID
  LEFT JOIN ComBBlood b ON b.BloodID = p.BloodID
  LEFT JOIN ComBNation n ON n.NationID = p.NationID
  LEFT JOIN ComBLineage l ON l.LineageID = p.LineageID
  LEFT JOIN ComBReligion rl ON rl.ReligionID = p.ReligionID
  LEFT JOIN ComMAddress a ON a.PersonID = p.PersonID
  LEFT JOIN ComBTambon t ON t.TambonID = a.TambonID
  LEFT JOIN ComBDistrict d ON d.DistrictID = a.DistrictID
  LEFT JOIN ComBProvince pv ON pv.ProvinceID = a.ProvinceID
  LEFT JOIN ComBTambon rt ON rt.TambonID = a.RTambonID
  LEFT JOIN ComBDistrict rd ON rd.DistrictID = a.RDistrictID
  LEFT JOIN ComBProvince rp ON rp.ProvinceID = a.RProvinceID
  LEFT JOIN ComMPersonPicture pic ON pic.PersonID = p.PersonID;
GO
