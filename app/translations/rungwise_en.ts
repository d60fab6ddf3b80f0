<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="en">
<context>
    <name>FindDialog</name>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Find tag, block or remark text:</source>
        <translation>Find tag, block or remark text:</translation>
    </message>
    <message>
        <source>&amp;Whole word</source>
        <translation>&amp;Whole word</translation>
    </message>
    <message>
        <source>Match &amp;case (ASCII letters)</source>
        <translation>Match &amp;case (ASCII letters)</translation>
    </message>
</context>
<context>
    <name>Menu</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>打开...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>另存为...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>打印设置...</source>
        <translation>Print setup...</translation>
    </message>
    <message>
        <source>打印...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>导入库文件...</source>
        <translation>Import library file...</translation>
    </message>
    <message>
        <source>导出库文件...</source>
        <translation>Export library file...</translation>
    </message>
    <message>
        <source>增加/修改库文件...</source>
        <translation>Add or change library file...</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>撤消</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>拷贝</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>新建网络</source>
        <translation>New network</translation>
    </message>
    <message>
        <source>增加分支</source>
        <translation>Add branch</translation>
    </message>
    <message>
        <source>增加常开触点</source>
        <translation>Add normally open contact</translation>
    </message>
    <message>
        <source>增加常闭触点</source>
        <translation>Add normally closed contact</translation>
    </message>
    <message>
        <source>增加线圈</source>
        <translation>Add coil</translation>
    </message>
    <message>
        <source>增加高级指令</source>
        <translation>Add advanced instruction</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>查找...</source>
        <translation>Find...</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>Find previous</source>
        <translation>Find previous</translation>
    </message>
    <message>
        <source>替换...</source>
        <translation>Replace...</translation>
    </message>
    <message>
        <source>转换...</source>
        <translation>Convert...</translation>
    </message>
    <message>
        <source>转到...</source>
        <translation>Go to...</translation>
    </message>
    <message>
        <source>视图(&amp;C)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>变量监控</source>
        <translation>Variable monitor</translation>
    </message>
    <message>
        <source>指令列表</source>
        <translation>Instruction list</translation>
    </message>
    <message>
        <source>梯形图</source>
        <translation>Ladder diagram</translation>
    </message>
    <message>
        <source>功能块</source>
        <translation>Function blocks</translation>
    </message>
    <message>
        <source>IL指令</source>
        <translation>IL instructions</translation>
    </message>
    <message>
        <source>只读选项</source>
        <translation>Read-only option</translation>
    </message>
    <message>
        <source>通迅参数设置</source>
        <translation>Communication settings</translation>
    </message>
    <message>
        <source>PLC选项...</source>
        <translation>PLC options...</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Actual size</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>Fit width</translation>
    </message>
    <message>
        <source>Project tree</source>
        <translation>Project tree</translation>
    </message>
    <message>
        <source>Cross reference</source>
        <translation>Cross reference</translation>
    </message>
    <message>
        <source>Wrap rungs at the window's width</source>
        <translation>Wrap rungs at the window's width</translation>
    </message>
    <message>
        <source>Wrap rungs at 1200 pixels</source>
        <translation>Wrap rungs at 1200 pixels</translation>
    </message>
    <message>
        <source>Do not wrap rungs</source>
        <translation>Do not wrap rungs</translation>
    </message>
    <message>
        <source>Tag descriptions</source>
        <translation>Tag descriptions</translation>
    </message>
    <message>
        <source>控制(&amp;C)</source>
        <translation>&amp;Control</translation>
    </message>
    <message>
        <source>通迅协议</source>
        <translation>Communication protocol</translation>
    </message>
    <message>
        <source>MODBUS RTU</source>
        <translation>MODBUS RTU</translation>
    </message>
    <message>
        <source>MODBUS ASC</source>
        <translation>MODBUS ASC</translation>
    </message>
    <message>
        <source>PLC状态</source>
        <translation>PLC state</translation>
    </message>
    <message>
        <source>运行</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>复位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>在线控制</source>
        <translation>Online control</translation>
    </message>
    <message>
        <source>PLC硬件组态</source>
        <translation>PLC hardware configuration</translation>
    </message>
    <message>
        <source>下载硬件配置</source>
        <translation>Download hardware configuration</translation>
    </message>
    <message>
        <source>下载内存数据</source>
        <translation>Download memory data</translation>
    </message>
    <message>
        <source>网络通迅配置</source>
        <translation>Network communication configuration</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>梯形图在线仿真</source>
        <translation>Ladder online simulation</translation>
    </message>
    <message>
        <source>软元件测试</source>
        <translation>Device test</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>窗口(&amp;W)</source>
        <translation>&amp;Window</translation>
    </message>
    <message>
        <source>指令窗口</source>
        <translation>Instruction window</translation>
    </message>
    <message>
        <source>下一窗口</source>
        <translation>Next window</translation>
    </message>
    <message>
        <source>关于(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>ProjectTree</name>
    <message>
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Filter routines</source>
        <translation>Filter routines</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Add-on instructions</source>
        <translation>Add-on instructions</translation>
    </message>
    <message>
        <source>Programs</source>
        <translation>Programs</translation>
    </message>
    <message>
        <source>(before the first remark)</source>
        <translation>(before the first remark)</translation>
    </message>
</context>
<context>
    <name>TFrmMain</name>
    <message>
        <source>no change from %1</source>
        <translation>no change from %1</translation>
    </message>
    <message>
        <source>%1 change from %2</source>
        <translation>%1 change from %2</translation>
    </message>
    <message>
        <source>%1 changes from %2</source>
        <translation>%1 changes from %2</translation>
    </message>
    <message>
        <source>, all past where the drawing stops</source>
        <translation>, all past where the drawing stops</translation>
    </message>
    <message>
        <source>; F3 goes to the next</source>
        <translation>; F3 goes to the next</translation>
    </message>
    <message>
        <source>; F3 goes to the next (%1 past where the drawing stops)</source>
        <translation>; F3 goes to the next (%1 past where the drawing stops)</translation>
    </message>
    <message>
        <source>change</source>
        <translation>change</translation>
    </message>
    <message>
        <source>no place to go back to</source>
        <translation>no place to go back to</translation>
    </message>
    <message>
        <source>no place to go forward to</source>
        <translation>no place to go forward to</translation>
    </message>
    <message>
        <source>routine "%1" is not in this file</source>
        <translation>routine "%1" is not in this file</translation>
    </message>
    <message>
        <source>the routine is past where the drawing stops</source>
        <translation>the routine is past where the drawing stops</translation>
    </message>
    <message>
        <source>page</source>
        <translation>page</translation>
    </message>
    <message>
        <source>pages</source>
        <translation>pages</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Ladder listings and exports (*.txt *.L5X *.l5x *.L5K *.l5k *.xml)</source>
        <translation>Ladder listings and exports (*.txt *.L5X *.l5x *.L5K *.l5k *.xml)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>"%1" not found</source>
        <translation>"%1" not found</translation>
    </message>
    <message>
        <source>hit</source>
        <translation>hit</translation>
    </message>
    <message>
        <source>%1 %2 of %3</source>
        <translation>%1 %2 of %3</translation>
    </message>
    <message>
        <source>转到</source>
        <translation>Go to</translation>
    </message>
    <message>
        <source>Rung number, or routine and rung (MainRoutine 12):</source>
        <translation>Rung number, or routine and rung (MainRoutine 12):</translation>
    </message>
    <message>
        <source>rung "%1" not found</source>
        <translation>rung "%1" not found</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Printing...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>printing cancelled; nothing written</source>
        <translation>printing cancelled; nothing written</translation>
    </message>
    <message>
        <source>printing cancelled after %1</source>
        <translation>printing cancelled after %1</translation>
    </message>
    <message>
        <source> printed; the drawing stops</source>
        <translation> printed; the drawing stops</translation>
    </message>
    <message>
        <source> printed</source>
        <translation> printed</translation>
    </message>
    <message>
        <source>no tag "%1" is used</source>
        <translation>no tag "%1" is used</translation>
    </message>
    <message>
        <source>the use is past where the drawing stops</source>
        <translation>the use is past where the drawing stops</translation>
    </message>
    <message>
        <source>zoom %1%</source>
        <translation>zoom %1%</translation>
    </message>
    <message>
        <source>not available in this viewer</source>
        <translation>not available in this viewer</translation>
    </message>
    <message>
        <source>rung copied</source>
        <translation>rung copied</translation>
    </message>
    <message>
        <source>new in this version</source>
        <translation>new in this version</translation>
    </message>
    <message>
        <source>was: %1</source>
        <translation>was: %1</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>新建工程</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>打开工程</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>上载程序</source>
        <translation>Upload program</translation>
    </message>
    <message>
        <source>下载程序</source>
        <translation>Download program</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>增加网络</source>
        <translation>Add network</translation>
    </message>
    <message>
        <source>增加分支</source>
        <translation>Add branch</translation>
    </message>
    <message>
        <source>增加常开触点</source>
        <translation>Add normally open contact</translation>
    </message>
    <message>
        <source>增加常闭触点</source>
        <translation>Add normally closed contact</translation>
    </message>
    <message>
        <source>增加线圈</source>
        <translation>Add coil</translation>
    </message>
    <message>
        <source>增加功能块</source>
        <translation>Add function block</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>XrefDock</name>
    <message>
        <source>Cross reference</source>
        <translation>Cross reference</translation>
    </message>
    <message>
        <source>Tag (Return lists its uses)</source>
        <translation>Tag (Return lists its uses)</translation>
    </message>
    <message>
        <source>Routine</source>
        <translation>Routine</translation>
    </message>
    <message>
        <source>Rung</source>
        <translation>Rung</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Instruction</source>
        <translation>Instruction</translation>
    </message>
    <message>
        <source>Access</source>
        <translation>Access</translation>
    </message>
    <message>
        <source>%1: %2 use</source>
        <translation>%1: %2 use</translation>
    </message>
    <message>
        <source>%1: %2 uses</source>
        <translation>%1: %2 uses</translation>
    </message>
</context>
</TS>