<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ko">
<context>
    <name>FileChoice</name>
    <message>
        <source>파일 추가</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>폴더 추가</source>
        <translation>Add Folders</translation>
    </message>
    <message>
        <source>폴더 내용 추가</source>
        <translation>Add Folder Contents</translation>
    </message>
    <message>
        <source>새 이름 가져오기</source>
        <translation>Import New Names</translation>
    </message>
    <message>
        <source>텍스트 파일 (*.txt *.tsv)</source>
        <translation>Text files (*.txt *.tsv)</translation>
    </message>
    <message>
        <source>모든 파일 (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>RowNote</name>
    <message>
        <source>새 이름이 비어 있습니다.</source>
        <translation>The new name is empty.</translation>
    </message>
    <message>
        <source>&quot;.&quot;나 &quot;..&quot;는 이름으로 쓸 수 없습니다.</source>
        <translation>&quot;.&quot; and &quot;..&quot; cannot be names.</translation>
    </message>
    <message>
        <source>새 이름이 255바이트보다 깁니다.</source>
        <translation>The new name is longer than 255 bytes.</translation>
    </message>
    <message>
        <source>이름에 쓴 하위 폴더가 없습니다: %1</source>
        <translation>The subfolder in the name does not exist: %1</translation>
    </message>
    <message>
        <source>같은 이름의 항목이 이미 있습니다: %1</source>
        <translation>An item of that name already exists: %1</translation>
    </message>
    <message>
        <source>앞의 줄이 같은 새 이름을 씁니다: %1</source>
        <translation>A row above wants the same new name: %1</translation>
    </message>
    <message>
        <source>같은 항목이 앞의 줄에 있습니다: %1</source>
        <translation>The same item is listed in a row above: %1</translation>
    </message>
    <message>
        <source>원래 이름의 항목이 없습니다.</source>
        <translation>There is no item under the old name.</translation>
    </message>
    <message>
        <source>원래 이름의 항목이 목록에 넣은 항목이 아닙니다.</source>
        <translation>The item under the old name is not the one that was listed.</translation>
    </message>
    <message>
        <source>폴더가 없거나 목록에 넣은 폴더가 아닙니다: %1</source>
        <translation>The folder is gone or is not the one that was listed: %1</translation>
    </message>
    <message>
        <source>시스템이 이름 변경을 거부했습니다.</source>
        <translation>The system refused the rename.</translation>
    </message>
    <message>
        <source>빈 이름</source>
        <translation>empty name</translation>
    </message>
    <message>
        <source>쓸 수 없는 이름</source>
        <translation>not a name</translation>
    </message>
    <message>
        <source>255바이트보다 긴 이름</source>
        <translation>longer than 255 bytes</translation>
    </message>
    <message>
        <source>없는 하위 폴더</source>
        <translation>no such subfolder</translation>
    </message>
    <message>
        <source>이미 있는 이름</source>
        <translation>name already exists</translation>
    </message>
    <message>
        <source>앞의 줄과 같은 새 이름</source>
        <translation>same new name as a row above</translation>
    </message>
    <message>
        <source>앞의 줄과 같은 항목</source>
        <translation>same item as a row above</translation>
    </message>
    <message>
        <source>원래 이름의 항목이 없음</source>
        <translation>no item under the old name</translation>
    </message>
    <message>
        <source>원래 이름의 항목이 바뀜</source>
        <translation>another item under the old name</translation>
    </message>
    <message>
        <source>폴더가 없거나 바뀜</source>
        <translation>folder gone or changed</translation>
    </message>
    <message>
        <source>시스템이 거부함</source>
        <translation>refused by the system</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::AboutDialog</name>
    <message>
        <source>정보</source>
        <translation>About</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::AddTextDialog</name>
    <message>
        <source>말머리 추가</source>
        <translation>Add Head Text</translation>
    </message>
    <message>
        <source>꼬리말 추가</source>
        <translation>Add Tail Text</translation>
    </message>
    <message>
        <source>오늘 날짜 추가</source>
        <translation>Add Today&apos;s Date</translation>
    </message>
    <message>
        <source>추가할  내용 :</source>
        <translation>Text to add:</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>이전 추가 내용 읽기</source>
        <translation>Recall the previous text</translation>
    </message>
    <message>
        <source>오늘 날짜</source>
        <translation>Today&apos;s date</translation>
    </message>
    <message>
        <source>수정한 날짜</source>
        <translation>Date modified</translation>
    </message>
    <message>
        <source>촬영 날짜</source>
        <translation>Date taken</translation>
    </message>
    <message>
        <source>추가할 날짜를 어디에서 가져올지 고릅니다.</source>
        <translation>Chooses where the date to add comes from.</translation>
    </message>
    <message>
        <source>수정한 날짜 추가</source>
        <translation>Add Date Modified</translation>
    </message>
    <message>
        <source>촬영 날짜 추가</source>
        <translation>Add Date Taken</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::ApplyHistoryDialog</name>
    <message>
        <source>손상됨</source>
        <translation>Damaged</translation>
    </message>
    <message numerus="yes">
        <source>외 %n개</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>예</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>아니요</source>
        <translation>No</translation>
    </message>
    <message>
        <source>끝나지 않음</source>
        <translation>Did not finish</translation>
    </message>
    <message>
        <source>적용 기록을 읽는 중입니다...</source>
        <translation>Reading the apply history...</translation>
    </message>
    <message>
        <source>남아 있는 적용 기록이 없습니다.</source>
        <translation>No applies are kept.</translation>
    </message>
    <message>
        <source>되돌릴 적용을 고르십시오.</source>
        <translation>Choose the apply to undo.</translation>
    </message>
    <message>
        <source>적용 기록</source>
        <translation>Apply History</translation>
    </message>
    <message>
        <source>시각</source>
        <translation>When</translation>
    </message>
    <message>
        <source>항목 수</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>폴더</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>되돌림</source>
        <translation>Undone</translation>
    </message>
    <message>
        <source>되돌리기</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>닫기</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::ChangeCaseDialog</name>
    <message>
        <source>대소문자 변경</source>
        <translation>Change Case</translation>
    </message>
    <message>
        <source>모두 대문자</source>
        <translation>UPPER</translation>
    </message>
    <message>
        <source>모두 소문자</source>
        <translation>lower</translation>
    </message>
    <message>
        <source>단어마다 첫 글자 대문자</source>
        <translation>Title Case</translation>
    </message>
    <message>
        <source>문장 첫 글자만 대문자</source>
        <translation>Sentence case</translation>
    </message>
    <message>
        <source>바꿀 곳:</source>
        <translation>Change in:</translation>
    </message>
    <message>
        <source>이름</source>
        <translation>name</translation>
    </message>
    <message>
        <source>확장자</source>
        <translation>extension</translation>
    </message>
    <message>
        <source>이름과 확장자</source>
        <translation>name and extension</translation>
    </message>
    <message>
        <source>악센트 없애기 (é → e)</source>
        <translation>Remove accents (é → e)</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::FileListModel</name>
    <message>
        <source>실제 파일명</source>
        <translation>Current Name</translation>
    </message>
    <message>
        <source>변경될 파일명</source>
        <translation>New Name</translation>
    </message>
    <message>
        <source>상태</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>파일위치</source>
        <translation>Location</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::FileListView</name>
    <message>
        <source>파일이나 폴더를 여기에 끌어다 놓으세요</source>
        <translation>Drag files or folders here</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::FindReplaceDialog</name>
    <message>
        <source>바꾸기</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>찾을 내용 :</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>바꿀 내용 :</source>
        <translation>Replace with:</translation>
    </message>
    <message>
        <source>정규식 사용</source>
        <translation>Use regular expression</translation>
    </message>
    <message>
        <source>대/소문자 구분</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>이전 찾을 내용 읽기</source>
        <translation>Recall the previous texts</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>그룹 참조 사용 ($1, ${이름})</source>
        <translation>Use group references ($1, ${name})</translation>
    </message>
    <message>
        <source>바꿀 곳:</source>
        <translation>Replace in:</translation>
    </message>
    <message>
        <source>이름과 확장자</source>
        <translation>name and extension</translation>
    </message>
    <message>
        <source>이름만</source>
        <translation>name only</translation>
    </message>
    <message>
        <source>확장자만</source>
        <translation>extension only</translation>
    </message>
    <message>
        <source>패턴 오류: %1</source>
        <translation>Invalid pattern: %1</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::FolderContentsDialog</name>
    <message>
        <source>폴더 내용 추가</source>
        <translation>Add Folder Contents</translation>
    </message>
    <message>
        <source>하위 폴더 포함</source>
        <translation>Include subfolders</translation>
    </message>
    <message>
        <source>추가할 항목:</source>
        <translation>Add:</translation>
    </message>
    <message>
        <source>둘 다</source>
        <translation>Files and folders</translation>
    </message>
    <message>
        <source>파일만</source>
        <translation>Files only</translation>
    </message>
    <message>
        <source>폴더만</source>
        <translation>Folders only</translation>
    </message>
    <message>
        <source>포함:</source>
        <translation>Include:</translation>
    </message>
    <message>
        <source>제외:</source>
        <translation>Exclude:</translation>
    </message>
    <message>
        <source>숨은 항목 포함</source>
        <translation>Include hidden items</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::FolderWalk</name>
    <message>
        <source>중지</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>멈추는 중...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>폴더를 읽는 중... (%1개 항목)</source>
        <translation>Reading folders... (%1 items)</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::LivePreview</name>
    <message numerus="yes">
        <source>%1개 이름이 바뀜 · 겹침 %2</source>
        <translation>
            <numerusform>%1 name changes · %2 clash</numerusform>
            <numerusform>%1 names change · %2 clash</numerusform>
        </translation>
    </message>
    <message>
        <source>바꿀 내용 오류: %1</source>
        <translation>Invalid replacement: %1</translation>
    </message>
    <message>
        <source>선택한 항목만: 미리보기는 확인을 누르면 보입니다</source>
        <translation>Selected rows only: the preview shows once OK is pressed</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::MainWindow</name>
    <message>
        <source>파일 리스트</source>
        <translation>File List</translation>
    </message>
    <message>
        <source>기능</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>리스트 삭제</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>목록의 모든 항목을 지웁니다. 디스크의 파일은 그대로 둡니다.</source>
        <translation>Removes every item from the list. The files on disk stay as they are.</translation>
    </message>
    <message>
        <source>파일명 변경 (일반)</source>
        <translation>Rename (Plain)</translation>
    </message>
    <message>
        <source>찾을 글자를 바꿀 글자로 바꾼 새 이름을 미리 봅니다.</source>
        <translation>Previews new names with a text found and replaced by another.</translation>
    </message>
    <message>
        <source>파일명 변경 (정규식)</source>
        <translation>Rename (RegEx)</translation>
    </message>
    <message>
        <source>정규식으로 찾아 바꾼 새 이름을 미리 봅니다.</source>
        <translation>Previews new names found and replaced by a regular expression.</translation>
    </message>
    <message>
        <source>파일명 삭제</source>
        <translation>Delete Names</translation>
    </message>
    <message>
        <source>확장자만 남기고 이름을 지운 새 이름을 미리 봅니다.</source>
        <translation>Previews new names that keep only the extension.</translation>
    </message>
    <message>
        <source>머리말 추가</source>
        <translation>Add Head Text</translation>
    </message>
    <message>
        <source>새 이름 앞에 글자를 붙여 미리 봅니다.</source>
        <translation>Previews new names with a text put in front.</translation>
    </message>
    <message>
        <source>꼬리말 추가</source>
        <translation>Add Tail Text</translation>
    </message>
    <message>
        <source>새 이름 뒤, 확장자 앞에 글자를 붙여 미리 봅니다.</source>
        <translation>Previews new names with a text put after the name, before the extension.</translation>
    </message>
    <message>
        <source>오늘 날짜 추가</source>
        <translation>Add Today&apos;s Date</translation>
    </message>
    <message>
        <source>새 이름 뒤, 확장자 앞에 오늘 날짜를 붙여 미리 봅니다.</source>
        <translation>Previews new names with today&apos;s date put after the name, before the extension.</translation>
    </message>
    <message>
        <source>넘버링 추가</source>
        <translation>Add Numbering</translation>
    </message>
    <message>
        <source>목록 순서대로 새 이름 앞에 번호를 붙여 미리 봅니다.</source>
        <translation>Previews new names numbered in the order of the list.</translation>
    </message>
    <message>
        <source>적용</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>디스크의 항목 이름을 미리 본 새 이름으로 바꿉니다.</source>
        <translation>Renames the items on disk to their previewed new names.</translation>
    </message>
    <message>
        <source>미리보기 취소</source>
        <translation>Cancel Preview</translation>
    </message>
    <message>
        <source>미리 본 새 이름을 버리고 지금 이름으로 되돌립니다.</source>
        <translation>Throws the previewed new names away and goes back to the current names.</translation>
    </message>
    <message>
        <source>진행 상황</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>상태 표시줄</source>
        <translation>Status bar</translation>
    </message>
    <message>
        <source>파일(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>끝내기(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>편집(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>위로 이동(&amp;U) [단축키 : W 또는 -]</source>
        <translation>Move &amp;Up [keys: W or -]</translation>
    </message>
    <message>
        <source>아래로 이동(&amp;O) [단축키 : S 또는 +]</source>
        <translation>Move D&amp;own [keys: S or +]</translation>
    </message>
    <message>
        <source>수동 변경(&amp;M) [단축메뉴 : 마우스 우클릭]</source>
        <translation>&amp;Manual Rename [shortcut menu: right click]</translation>
    </message>
    <message>
        <source>삭제(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>적용 되돌리기(&amp;Z)</source>
        <translation>Undo &amp;Apply</translation>
    </message>
    <message>
        <source>기능(&amp;U)</source>
        <translation>&amp;Commands</translation>
    </message>
    <message>
        <source>리스트 삭제(&amp;C)</source>
        <translation>&amp;Clear List</translation>
    </message>
    <message>
        <source>파일명 변경 (일반)(&amp;N)</source>
        <translation>Rename (&amp;Plain)</translation>
    </message>
    <message>
        <source>파일명 변경 (정규식)(&amp;R)</source>
        <translation>Rename (&amp;RegEx)</translation>
    </message>
    <message>
        <source>파일명 삭제(&amp;D)</source>
        <translation>&amp;Delete Names</translation>
    </message>
    <message>
        <source>머리말 추가(&amp;H)</source>
        <translation>Add &amp;Head Text</translation>
    </message>
    <message>
        <source>꼬리말 추가(&amp;T)</source>
        <translation>Add &amp;Tail Text</translation>
    </message>
    <message>
        <source>오늘 날짜 추가 (&amp;O)</source>
        <translation>Add T&amp;oday&apos;s Date</translation>
    </message>
    <message>
        <source>넘버링 추가(&amp;N)</source>
        <translation>Add &amp;Numbering</translation>
    </message>
    <message>
        <source>적용(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
    <message>
        <source>미리보기 취소(&amp;C)</source>
        <translation>Cancel Pre&amp;view</translation>
    </message>
    <message>
        <source>도움말(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>정보(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>수동 변경(&amp;M)</source>
        <translation>&amp;Manual Rename</translation>
    </message>
    <message>
        <source>리스트 목록을 지우시겠습니까?</source>
        <translation>Clear the list?</translation>
    </message>
    <message>
        <source>파일명을 삭제하시겠습니까?</source>
        <translation>Delete the file names?</translation>
    </message>
    <message>
        <source>넘버링을 추가하시겠습니까?</source>
        <translation>Add numbering?</translation>
    </message>
    <message>
        <source>변경된 내용을 적용하시겠습니까?</source>
        <translation>Apply the changes?</translation>
    </message>
    <message>
        <source>미리보기 내용을 취소하시겠습니까?</source>
        <translation>Cancel the preview?</translation>
    </message>
    <message>
        <source>마지막 적용을 되돌리시겠습니까?</source>
        <translation>Undo the last apply?</translation>
    </message>
    <message>
        <source>다시 적용</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>적용 기록...</source>
        <translation>Apply &amp;History...</translation>
    </message>
    <message>
        <source>되돌린 적용을 다시 적용하시겠습니까?</source>
        <translation>Apply again the apply that was undone?</translation>
    </message>
    <message>
        <source>선택한 적용을 되돌리시겠습니까?</source>
        <translation>Undo the selected apply?</translation>
    </message>
    <message numerus="yes">
        <source>(%1, %n개 항목)</source>
        <translation>
            <numerusform>(%1, %n item)</numerusform>
            <numerusform>(%1, %n items)</numerusform>
        </translation>
    </message>
    <message>
        <source>파일 추가...</source>
        <translation>Add &amp;Files...</translation>
    </message>
    <message>
        <source>폴더 추가...</source>
        <translation>Add F&amp;olders...</translation>
    </message>
    <message>
        <source>폴더 내용 추가...</source>
        <translation>Add Folder &amp;Contents...</translation>
    </message>
    <message>
        <source>넘버링 설정(&amp;G)...</source>
        <translation>Numbering Settin&amp;gs...</translation>
    </message>
    <message>
        <source>언어 / Language</source>
        <translation>언어 / &amp;Language</translation>
    </message>
    <message>
        <source>한국어</source>
        <translation>한국어 (&amp;K)</translation>
    </message>
    <message>
        <source>English</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>되돌리기 기록을 남길 수 없습니다: %1. 이 적용은 되돌릴 수 없습니다.</source>
        <translation>No undo record can be kept: %1. This apply cannot be undone.</translation>
    </message>
    <message>
        <source>다음 문제 항목</source>
        <translation>&amp;Next Problem Row</translation>
    </message>
    <message>
        <source>이전 문제 항목</source>
        <translation>&amp;Previous Problem Row</translation>
    </message>
    <message numerus="yes">
        <source>%n개 항목은 변경되지 않습니다:</source>
        <translation>
            <numerusform>%n item will not be renamed:</numerusform>
            <numerusform>%n items will not be renamed:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>외 %n개</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>대소문자 변경(&amp;K)...</source>
        <translation>Change Ca&amp;se...</translation>
    </message>
    <message>
        <source>바뀐 부분 표시</source>
        <translation>Show &amp;Changes</translation>
    </message>
    <message numerus="yes">
        <source>선택한 %n개 항목에만 적용합니다.</source>
        <translation>
            <numerusform>Only the %n selected item will be renamed.</numerusform>
            <numerusform>Only the %n selected items will be renamed.</numerusform>
        </translation>
    </message>
    <message>
        <source>새 이름 일괄 편집...</source>
        <translation>Edit New Names as &amp;Text...</translation>
    </message>
    <message>
        <source>목록에서 새 이름 가져오기...</source>
        <translation>&amp;Import New Names...</translation>
    </message>
    <message>
        <source>레시피 저장...</source>
        <translation>&amp;Save Recipe...</translation>
    </message>
    <message>
        <source>레시피 적용...</source>
        <translation>&amp;Run Recipe...</translation>
    </message>
    <message>
        <source>최근 레시피</source>
        <translation>Recent Reci&amp;pes</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::ManualRenameDialog</name>
    <message>
        <source>수동 변경</source>
        <translation>Manual Rename</translation>
    </message>
    <message>
        <source>선택된 파일</source>
        <translation>Selected File</translation>
    </message>
    <message>
        <source>실제 파일명</source>
        <translation>Current Name</translation>
    </message>
    <message>
        <source>수동 변경 : </source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>건너뛰기</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>진행 상황</source>
        <translation>Progress</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::NamesTextDialog</name>
    <message>
        <source>새 이름 일괄 편집</source>
        <translation>Edit New Names as Text</translation>
    </message>
    <message>
        <source>한 줄에 새 이름 하나씩, 목록의 순서대로 적습니다. 스프레드시트의 열이나 목록을 붙여 넣어도 됩니다.</source>
        <translation>One new name a line, in the order of the list. A column pasted from a spreadsheet, or a list, will do.</translation>
    </message>
    <message>
        <source>새 이름</source>
        <translation>New names</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 / %2줄 (항목 %3개)</source>
        <translation>Line %1 of %2 (rows: %3)</translation>
    </message>
    <message>
        <source>다른 작업이 진행 중입니다. 끝난 뒤에 다시 확인을 누르세요.</source>
        <translation>Another operation is running. Press OK again once it has finished.</translation>
    </message>
    <message>
        <source>줄 수(%1)가 목록의 항목 수(%2)와 다릅니다.</source>
        <translation>The number of lines (%1) differs from the number of rows in the list (%2).</translation>
    </message>
    <message>
        <source>%1번째 줄이 비어 있습니다.</source>
        <translation>Line %1 is empty.</translation>
    </message>
    <message>
        <source>%1번째 줄에 널 문자(0 바이트)가 있습니다.</source>
        <translation>Line %1 holds a NUL character (a zero byte).</translation>
    </message>
    <message>
        <source>%1번째 줄에 줄 끝이 아닌 캐리지 리턴 문자가 있습니다.</source>
        <translation>Line %1 holds a carriage return that does not end it.</translation>
    </message>
    <message>
        <source>%1번째 줄의 이름이 255바이트보다 깁니다.</source>
        <translation>The name on line %1 is longer than 255 bytes.</translation>
    </message>
    <message>
        <source>%1번째 줄에 탭이 없습니다. 첫 줄에 탭이 있으면 모든 줄이 &quot;원래 경로&lt;탭&gt;새 이름&quot;이어야 합니다.</source>
        <translation>Line %1 has no tab. When the first line has one, every line must be &quot;old path&lt;TAB&gt;new name&quot;.</translation>
    </message>
    <message>
        <source>%1번째 줄의 탭 뒤에 새 이름이 없습니다.</source>
        <translation>Line %1 has no new name after its tab.</translation>
    </message>
    <message>
        <source>%1번째 줄이 %2번째 줄과 같은 항목을 가리킵니다.</source>
        <translation>Line %1 names the same row as line %2.</translation>
    </message>
    <message>
        <source>목록 파일을 읽을 수 없습니다: 내 소유의 일반 파일만 읽습니다 (링크, 파이프, 장치, 다른 사용자의 파일은 읽지 않습니다).</source>
        <translation>The list file cannot be read: only a regular file of your own is read (not a link, a pipe, a device or another user&apos;s file).</translation>
    </message>
    <message>
        <source>목록 파일이 %1메가바이트보다 큽니다.</source>
        <translation>The list file is larger than %1 MiB.</translation>
    </message>
    <message>
        <source>목록 파일을 읽다가 실패했습니다.</source>
        <translation>Reading the list file failed.</translation>
    </message>
    <message numerus="yes">
        <source>%n줄은 목록의 어느 항목도 가리키지 않아 건너뛰었습니다:</source>
        <translation>
            <numerusform>%n line names no row of the list and was left out:</numerusform>
            <numerusform>%n lines name no row of the list and were left out:</numerusform>
        </translation>
    </message>
    <message>
        <source>어느 줄도 목록의 항목을 가리키지 않아 바뀐 것이 없습니다:</source>
        <translation>No line names a row of the list; nothing was changed:</translation>
    </message>
    <message>
        <source>%1번째 줄: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>외 %n줄</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>%1번째 항목의 새 이름에 줄바꿈 문자가 있어 한 줄에 담을 수 없습니다. 먼저 수동 변경(F2)으로 바꾸세요.</source>
        <translation>The new name of row %1 holds a line break, which no line can hold. Change it first with Manual Rename (F2).</translation>
    </message>
    <message>
        <source>다른 작업이 진행 중이라 새 이름을 가져오지 않았습니다. 끝난 뒤에 다시 가져오세요.</source>
        <translation>Another operation was running, so no new names were imported. Import them again once it has finished.</translation>
    </message>
    <message>
        <source>새 이름을 가져오지 않았습니다.</source>
        <translation>No new names were imported.</translation>
    </message>
    <message>
        <source>목록 파일에 새 이름이 없습니다.</source>
        <translation>The list file holds no new names.</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::NumberingDialog</name>
    <message>
        <source>넘버링 설정</source>
        <translation>Numbering Settings</translation>
    </message>
    <message>
        <source>시작 번호 :</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>증가 값 :</source>
        <translation>Step:</translation>
    </message>
    <message>
        <source>자릿수 :</source>
        <translation>Digits:</translation>
    </message>
    <message>
        <source>0: 필요한 만큼, auto: 가장 큰 번호에 맞춰 앞에 0을 채움</source>
        <translation>0: as many as each number needs; auto: zeros in front, as many as the largest number needs</translation>
    </message>
    <message>
        <source>구분 문자 :</source>
        <translation>Separator:</translation>
    </message>
    <message>
        <source>위치 :</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>이름 앞</source>
        <translation>Before the name</translation>
    </message>
    <message>
        <source>이름 뒤 (확장자 앞)</source>
        <translation>After the name (before the extension)</translation>
    </message>
    <message>
        <source>폴더는 건너뛰기</source>
        <translation>Skip folders</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::RecipeCommands</name>
    <message>
        <source>레시피 저장</source>
        <translation>Save Recipe</translation>
    </message>
    <message>
        <source>레시피 이름:</source>
        <translation>Recipe name:</translation>
    </message>
    <message>
        <source>레시피 적용</source>
        <translation>Run Recipe</translation>
    </message>
    <message>
        <source>레시피 (*.toml);;모든 파일 (*)</source>
        <translation>Recipes (*.toml);;All files (*)</translation>
    </message>
    <message>
        <source>저장할 미리보기 단계가 없습니다. 미리보기를 한 뒤에 저장하세요.</source>
        <translation>There are no preview steps to save. Preview first, then save.</translation>
    </message>
    <message>
        <source>레시피 이름으로 쓸 수 없습니다: %1</source>
        <translation>This cannot be a recipe's name: %1</translation>
    </message>
    <message>
        <source>레시피 폴더를 찾을 수 없습니다 (HOME이 없습니다).</source>
        <translation>The recipe folder cannot be found (HOME is not set).</translation>
    </message>
    <message>
        <source>같은 이름의 레시피가 있습니다. 바꾸시겠습니까?
%1</source>
        <translation>A recipe of that name exists. Replace it?
%1</translation>
    </message>
    <message>
        <source>레시피를 저장하지 못했습니다.
%1</source>
        <translation>The recipe could not be saved.
%1</translation>
    </message>
    <message>
        <source>레시피를 저장했습니다: %1</source>
        <translation>Recipe saved: %1</translation>
    </message>
    <message>
        <source>레시피를 읽을 수 없습니다. 아무것도 바꾸지 않았습니다.
%1</source>
        <translation>The recipe cannot be run. Nothing was changed.
%1</translation>
    </message>
    <message>
        <source>(없음)</source>
        <translation>(none)</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::SelectPatternDialog</name>
    <message>
        <source>패턴으로 선택</source>
        <translation>Select by Pattern</translation>
    </message>
    <message>
        <source>패턴 :</source>
        <translation>Pattern:</translation>
    </message>
    <message>
        <source>정규식 사용</source>
        <translation>Use regular expression</translation>
    </message>
    <message>
        <source>대/소문자 구분</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>선택에 더하기</source>
        <translation>Add to selection</translation>
    </message>
    <message>
        <source>반대로</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>잘못된 패턴입니다: %1</source>
        <translation>Invalid pattern: %1</translation>
    </message>
    <message>
        <source>확인</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>취소</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tamsor::ui::SelectionCommands</name>
    <message>
        <source>선택한 항목만(&amp;L)</source>
        <translation>Se&amp;lected rows only</translation>
    </message>
    <message>
        <source>패턴으로 선택(&amp;P)...</source>
        <translation>&amp;Select by Pattern...</translation>
    </message>
    <message>
        <source>선택 반전(&amp;I)</source>
        <translation>In&amp;vert Selection</translation>
    </message>
    <message>
        <source>선택한 항목만</source>
        <translation>Selected rows only</translation>
    </message>
</context>
</TS>
