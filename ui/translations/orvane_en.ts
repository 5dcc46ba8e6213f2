<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<!-- The program's texts in English. The sources are the program's Japanese texts exactly as
     written (whole messages, or single lines of messages put together from several). -->
<context>
    <name>orvane</name>
    <message>
        <source>ORVANE  分光測色計</source>
        <translation>ORVANE  Spectrophotometer</translation>
    </message>
    <message>
        <source>リファレンス測定</source>
        <translation>White ref.</translation>
    </message>
    <message>
        <source>ダーク測定</source>
        <translation>Dark ref.</translation>
    </message>
    <message>
        <source>測定</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>全選択/全解除</source>
        <translation>Select all/none</translation>
    </message>
    <message>
        <source>エクスポート</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>接続中</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>未接続</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>測定結果一覧</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>自動測定</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>秒毎</source>
        <translation>s</translation>
    </message>
    <message>
        <source>温度(℃)</source>
        <translation>Temp.(℃)</translation>
    </message>
    <message>
        <source>湿度(%)</source>
        <translation>Hum.(%)</translation>
    </message>
    <message>
        <source>リファレンス別名保存</source>
        <translation>Save white as</translation>
    </message>
    <message>
        <source>ダーク別名保存</source>
        <translation>Save dark as</translation>
    </message>
    <message>
        <source>最小波長</source>
        <translation>Min. nm</translation>
    </message>
    <message>
        <source>最大波長</source>
        <translation>Max. nm</translation>
    </message>
    <message>
        <source>縦軸最小値</source>
        <translation>Y min.</translation>
    </message>
    <message>
        <source>縦軸最大値</source>
        <translation>Y max.</translation>
    </message>
    <message>
        <source>拡大/縮小</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>任意のリファレンス・ダーク参照</source>
        <translation>Use the chosen white/dark</translation>
    </message>
    <message>
        <source>参照リセット</source>
        <translation>Reset refs</translation>
    </message>
    <message>
        <source>リファレンス選択</source>
        <translation>Choose white</translation>
    </message>
    <message>
        <source>ダーク選択</source>
        <translation>Choose dark</translation>
    </message>
    <message>
        <source>本体データコピー</source>
        <translation>Copy memory</translation>
    </message>
    <message>
        <source>本体データ移動</source>
        <translation>Move memory</translation>
    </message>
    <message>
        <source>本体メモリクリア</source>
        <translation>Clear memory</translation>
    </message>
    <message>
        <source>時刻設定</source>
        <translation>Set clock</translation>
    </message>
    <message>
        <source>比較先選択</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>（赤いグラフ）</source>
        <translation>(red curve)</translation>
    </message>
    <message>
        <source>試料名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>日付</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>許容差</source>
        <translation>Tol.</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>Fail</translation>
    </message>
    <message>
        <source>本体メモリ: %d件</source>
        <translation>Memory: %d</translation>
    </message>
    <message>
        <source>受信 %1 / %2 バイト</source>
        <translation>Received %1 / %2 bytes</translation>
    </message>
    <message>
        <source>保存 %1 / %2 件</source>
        <translation>Stored %1 / %2</translation>
    </message>
    <message>
        <source>書き出し %1 / %2 件</source>
        <translation>Written %1 / %2</translation>
    </message>
    <message>
        <source>レポート %1 / %2 ページ</source>
        <translation>Report page %1 / %2</translation>
    </message>
    <message>
        <source>CGATS (.ti3) 書き出し...</source>
        <translation>Export CGATS (.ti3)...</translation>
    </message>
    <message>
        <source>PDFレポート書き出し...</source>
        <translation>Export PDF report...</translation>
    </message>
    <message>
        <source>グラフをPNGで保存...</source>
        <translation>Save chart as PNG...</translation>
    </message>
    <message>
        <source>グラフをSVGで保存...</source>
        <translation>Save chart as SVG...</translation>
    </message>
    <message>
        <source>グラフ保存エラー</source>
        <translation>Chart save error</translation>
    </message>
    <message>
        <source>グラフの大きさ</source>
        <translation>Chart size</translation>
    </message>
    <message>
        <source>幅</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>(比較先ファイルを選択)</source>
        <translation>(choose a comparison file)</translation>
    </message>
    <message>
        <source>比較先データを選択</source>
        <translation>Choose comparison data</translation>
    </message>
    <message>
        <source>ダークを選択</source>
        <translation>Choose dark</translation>
    </message>
    <message>
        <source>リファレンスを選択</source>
        <translation>Choose white</translation>
    </message>
    <message>
        <source>測定 (F5)</source>
        <translation>Measure (F5)</translation>
    </message>
    <message>
        <source>チェックした試料を削除 (Delete)</source>
        <translation>Delete the checked samples (Delete)</translation>
    </message>
    <message>
        <source>チェックした試料をエクスポート (Ctrl+E)</source>
        <translation>Export the checked samples (Ctrl+E)</translation>
    </message>
    <message>
        <source>拡大/縮小 (波長・縦軸の欄でEnter)</source>
        <translation>Zoom (Enter in a wavelength or axis field)</translation>
    </message>
    <message>
        <source>名前の変更: F2</source>
        <translation>Rename: F2</translation>
    </message>
    <message>
        <source>本体データのコピーと移動はシリアル接続(COM)でのみ使えます。</source>
        <translation>Copying and moving the instrument's memory need the serial link (COM).</translation>
    </message>
    <message>
        <source>通信方法選択</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>通信方法</source>
        <translation>Connection method</translation>
    </message>
    <message>
        <source>（本体データの移動・コピーは無効になります）</source>
        <translation>(copying and moving the memory are off)</translation>
    </message>
    <message>
        <source>有効なCOMポートが設定されていません。</source>
        <translation>No valid COM port is set.</translation>
    </message>
    <message>
        <source>有効なIPアドレスが設定されていません。</source>
        <translation>No valid IP address is set.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>出力形式選択</source>
        <translation>Export format</translation>
    </message>
    <message>
        <source>出力形式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>サンプル毎に生データを出力</source>
        <translation>Raw data, one file per sample</translation>
    </message>
    <message>
        <source>反射率のみのリストを出力</source>
        <translation>A list of reflectances only</translation>
    </message>
    <message>
        <source>L*a*b*のみのリストを出力</source>
        <translation>A list of L*a*b* only</translation>
    </message>
    <message>
        <source>波長を等間隔にして出力</source>
        <translation>Wavelengths at equal steps</translation>
    </message>
    <message>
        <source>波長と信号強度、反射率に適用されます。</source>
        <translation>Applies to wavelengths, signals and reflectances.</translation>
    </message>
    <message>
        <source>縦軸最大値は縦軸最小値よりも大きな値を選択してください</source>
        <translation>Choose a vertical maximum above the vertical minimum</translation>
    </message>
    <message>
        <source>最大波長は最小波長よりも大きな値を入力してください</source>
        <translation>Enter a maximum wavelength above the minimum wavelength</translation>
    </message>
    <message>
        <source>本体メモリのデータをコピーします
よろしいですか？</source>
        <translation>The instrument's memory will be copied.
Go ahead?</translation>
    </message>
    <message>
        <source>本体メモリのデータを移動します
本体メモリーのデータは消去されます
よろしいですか？</source>
        <translation>The instrument's memory will be moved.
The records in the instrument will be erased.
Go ahead?</translation>
    </message>
    <message>
        <source>本体メモリのデータをすべてクリアします
よろしいですか？</source>
        <translation>Every record in the instrument's memory will be cleared.
Go ahead?</translation>
    </message>
    <message>
        <source>ダークの参照先が存在しません</source>
        <translation>The chosen dark reference does not exist</translation>
    </message>
    <message>
        <source>リファレンスの参照先が存在しません</source>
        <translation>The chosen white reference does not exist</translation>
    </message>
    <message>
        <source>時間を1以上で指定してください。</source>
        <translation>Give an interval of 1 or more.</translation>
    </message>
    <message>
        <source>Darkを測定しました。</source>
        <translation>The dark reference was measured.</translation>
    </message>
    <message>
        <source>Darkを測定しましたが、ファイルに保存できませんでした：</source>
        <translation>The dark reference was measured but could not be saved:</translation>
    </message>
    <message>
        <source>Darkを測定・別名保存しました。</source>
        <translation>The dark reference was measured and saved.</translation>
    </message>
    <message>
        <source>リファレンスを測定しました。</source>
        <translation>The white reference was measured.</translation>
    </message>
    <message>
        <source>リファレンスを測定しましたが、ファイルに保存できませんでした：</source>
        <translation>The white reference was measured but could not be saved:</translation>
    </message>
    <message>
        <source>リファレンスを測定・別名保存しました。</source>
        <translation>The white reference was measured and saved.</translation>
    </message>
    <message>
        <source>時刻の設定に失敗しました</source>
        <translation>Setting the clock failed</translation>
    </message>
    <message>
        <source>再設定してください</source>
        <translation>Please set it again</translation>
    </message>
    <message>
        <source>時刻の設定に成功しました</source>
        <translation>The clock was set</translation>
    </message>
    <message>
        <source>本体のメモリのクリアに失敗しました</source>
        <translation>Clearing the instrument's memory failed</translation>
    </message>
    <message>
        <source>本体のメモリをクリアしました</source>
        <translation>The instrument's memory was cleared</translation>
    </message>
    <message>
        <source>本体の内蔵時計をセットしますか？</source>
        <translation>Set the instrument's clock?</translation>
    </message>
    <message>
        <source>本体データのコピーが完了しました</source>
        <translation>The instrument's memory was copied</translation>
    </message>
    <message>
        <source>本体データの一部を保存できませんでした</source>
        <translation>Some of the instrument's records could not be stored</translation>
    </message>
    <message>
        <source>保存できなかったファイル：</source>
        <translation>Files not stored:</translation>
    </message>
    <message>
        <source>本体データの移動が完了しました</source>
        <translation>The instrument's memory was moved</translation>
    </message>
    <message>
        <source>本体メモリに測定データがありません</source>
        <translation>The instrument's memory holds no records</translation>
    </message>
    <message>
        <source>前回比較先データがありません</source>
        <translation>The last comparison sample is missing</translation>
    </message>
    <message>
        <source>以下の設定で出力します</source>
        <translation>The export will use these settings.</translation>
    </message>
    <message>
        <source>よろしいですか？</source>
        <translation>Go ahead?</translation>
    </message>
    <message>
        <source>データ書き出しエラー</source>
        <translation>Export error</translation>
    </message>
    <message>
        <source>ファイルを作成できませんでした。</source>
        <translation>The file could not be created.</translation>
    </message>
    <message>
        <source>書き出すデータがありません。</source>
        <translation>There is nothing to export.</translation>
    </message>
    <message>
        <source>データ一覧(DataList.csv)を書き込めなかったため、データは削除されていません。</source>
        <translation>DataList.csv could not be written; nothing was deleted.</translation>
    </message>
    <message>
        <source>削除するデータが選択されていません。</source>
        <translation>No sample is checked for deletion.</translation>
    </message>
    <message>
        <source>削除するデータを選択してください。</source>
        <translation>Check the samples to delete.</translation>
    </message>
    <message>
        <source>同じ日時に測定された同じ名称のデータが既に存在します。</source>
        <translation>A sample of the same name measured at the same time exists already.</translation>
    </message>
    <message>
        <source>別の名称を入力してください。</source>
        <translation>Enter another name.</translation>
    </message>
    <message>
        <source>変更前のファイルを削除できませんでした。</source>
        <translation>The file under the old name could not be deleted.</translation>
    </message>
    <message>
        <source>新しい名称でデータを保存できませんでした。</source>
        <translation>The sample could not be saved under the new name.</translation>
    </message>
    <message>
        <source>名称は変更されていません。</source>
        <translation>The name is unchanged.</translation>
    </message>
    <message>
        <source>選択されたデータを削除します。</source>
        <translation>The checked samples will be deleted.</translation>
    </message>
    <message>
        <source>データは削除され元に戻すことは出来ません。</source>
        <translation>This cannot be undone.</translation>
    </message>
    <message>
        <source>削除を実行してもよろしいですか？</source>
        <translation>Delete them?</translation>
    </message>
    <message>
        <source>名称にファイルへ保存できない文字が含まれています。</source>
        <translation>The name holds a character that cannot be stored in a file.</translation>
    </message>
    <message>
        <source>名称に禁止されている文字(\/:*?"&lt;&gt;|)が入力されています</source>
        <translation>The name holds a forbidden character (\/:*?"&lt;&gt;|)</translation>
    </message>
    <message>
        <source>理由: </source>
        <translation>Reason: </translation>
    </message>
    <message>
        <source>該当する文字: </source>
        <translation>The character: </translation>
    </message>
    <message>
        <source>現在の内蔵時計の時刻：</source>
        <translation>The instrument's clock now: </translation>
    </message>
    <message>
        <source>・波長を等間隔にして出力：</source>
        <translation>- Wavelengths at equal steps: </translation>
    </message>
    <message>
        <source>・任意のリファレンス・ダークを参照：</source>
        <translation>- The chosen white/dark: </translation>
    </message>
    <message>
        <source>する</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>しない</source>
        <translation>no</translation>
    </message>
    <message>
        <source>DataBaseフォルダに、データ一覧(DataList.csv)にないデータが%1件あります。</source>
        <translation>The DataBase folder holds %1 samples that DataList.csv does not name.</translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りないため、本体データを取り込みませんでした。本体のメモリはそのままです。</source>
        <translation>The disk has too little free space: the instrument's records were not taken. Its memory is unchanged.</translation>
    </message>
    <message>
        <source>必要な空き容量：約%1 MB</source>
        <translation>Space needed: about %1 MB</translation>
    </message>
    <message>
        <source>測定データをファイルに保存できませんでした。</source>
        <translation>The measurement could not be saved to a file.</translation>
    </message>
    <message>
        <source>測定日時の順に一覧の最後に追加しますか？</source>
        <translation>Add them at the end of the list in the order of their measurement?</translation>
    </message>
    <message>
        <source>データ一覧(DataList.csv)を書き込めなかったため、データは追加されていません。</source>
        <translation>DataList.csv could not be written; nothing was added.</translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません。</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>ファイルに保存できない文字が含まれています。</source>
        <translation>The name holds a character a file cannot take.</translation>
    </message>
    <message>
        <source>書き込みが許可されていません。</source>
        <translation>Writing is not permitted.</translation>
    </message>
    <message>
        <source>読み取り専用の場所には書き込めません。</source>
        <translation>The place is read-only.</translation>
    </message>
    <message>
        <source>応答なし</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>本体から応答がありません</source>
        <translation>The instrument does not answer</translation>
    </message>
    <message>
        <source>接続拒否</source>
        <translation>Refused</translation>
    </message>
    <message>
        <source>接続を拒否されました</source>
        <translation>The connection was refused</translation>
    </message>
    <message>
        <source>ポートなし</source>
        <translation>No port</translation>
    </message>
    <message>
        <source>ポートが見つかりません</source>
        <translation>The port was not found</translation>
    </message>
    <message>
        <source>ポート使用中</source>
        <translation>Port in use</translation>
    </message>
    <message>
        <source>ポートは他のプログラムが使用中です</source>
        <translation>Another program is using the port</translation>
    </message>
    <message>
        <source>権限なし</source>
        <translation>No permission</translation>
    </message>
    <message>
        <source>ポートを開く権限がありません</source>
        <translation>No permission to open the port</translation>
    </message>
    <message>
        <source>ポート不正</source>
        <translation>Not a port</translation>
    </message>
    <message>
        <source>シリアルポートではありません</source>
        <translation>This is not a serial port</translation>
    </message>
    <message>
        <source>到達不能</source>
        <translation>Unreachable</translation>
    </message>
    <message>
        <source>接続先に届きません</source>
        <translation>The address cannot be reached</translation>
    </message>
    <message>
        <source>接続先不正</source>
        <translation>Bad address</translation>
    </message>
    <message>
        <source>接続先の指定が正しくありません</source>
        <translation>The address or port is not valid</translation>
    </message>
    <message>
        <source>エラー応答</source>
        <translation>Error reply</translation>
    </message>
    <message>
        <source>本体がエラーを返しました</source>
        <translation>The instrument answered with an error</translation>
    </message>
    <message>
        <source>不正な応答</source>
        <translation>Bad reply</translation>
    </message>
    <message>
        <source>本体の応答が正しくありません</source>
        <translation>The instrument's reply is not valid</translation>
    </message>
    <message>
        <source>切断</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>本体が接続を切りました</source>
        <translation>The instrument closed the connection</translation>
    </message>
    <message>
        <source>通信エラー</source>
        <translation>I/O error</translation>
    </message>
    <message>
        <source>通信中にエラーが起きました</source>
        <translation>An error occurred while communicating</translation>
    </message>
    <message>
        <source>接続不可</source>
        <translation>No link</translation>
    </message>
    <message>
        <source>接続できません</source>
        <translation>No link can be made</translation>
    </message>
    <message>
        <source>コマンド: </source>
        <translation>Command: </translation>
    </message>
    <message>
        <source>接続先: </source>
        <translation>Address: </translation>
    </message>
    <message>
        <source>最後の正常な通信: </source>
        <translation>Last good exchange: </translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>本体メモリ: —</source>
        <translation>Memory: —</translation>
    </message>
    <message>
        <source>書き出しました: </source>
        <translation>Written: </translation>
    </message>
    <message>
        <source>レポートを保存しました: </source>
        <translation>Report saved: </translation>
    </message>
    <message>
        <source>グラフを保存しました: </source>
        <translation>Chart saved: </translation>
    </message>
    <message>
        <source>本体データのコピー中です。</source>
        <translation>The instrument's memory is being copied.</translation>
    </message>
    <message>
        <source>本体データの移動中です。</source>
        <translation>The instrument's memory is being moved.</translation>
    </message>
    <message>
        <source>終了すると、受信済みのデータをBackUpに保存してから終了します。</source>
        <translation>Quitting stores the records received so far into BackUp first.</translation>
    </message>
    <message>
        <source>終了しますか？</source>
        <translation>Quit?</translation>
    </message>
    <message>
        <source>BackUpに%1件保存しました</source>
        <translation>%1 records stored into BackUp</translation>
    </message>
    <message>
        <source>品質管理の評価を記録できませんでした。試料データは保存されています。</source>
        <translation>The quality-control verdict could not be recorded. The sample is saved.</translation>
    </message>
    <message>
        <source>品質管理データベースを開けませんでした。</source>
        <translation>The quality-control database could not be opened.</translation>
    </message>
    <message>
        <source>品質管理の評価を更新できませんでした。</source>
        <translation>The quality-control verdict could not be updated.</translation>
    </message>
    <message>
        <source>試料を動かしてください。</source>
        <translation>Move the sample.</translation>
    </message>
    <message>
        <source>測り直しますか？</source>
        <translation>Measure again?</translation>
    </message>
    <message>
        <source>品質管理</source>
        <translation>Quality control</translation>
    </message>
    <message>
        <source>表示中の試料から追加...</source>
        <translation>Add from shown sample...</translation>
    </message>
    <message>
        <source>インポート...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>エクスポート...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>編集...</source>
        <translation>Edit...</translation>
    </message>
    <message>
        <source>この標準で測定を判定する</source>
        <translation>Judge measurements by this standard</translation>
    </message>
    <message>
        <source>選択した標準とその評価を削除しますか?</source>
        <translation>Delete the selected standard and its evaluations?</translation>
    </message>
    <message>
        <source>チェックした試料から追加</source>
        <translation>Add from checked samples</translation>
    </message>
    <message>
        <source>L*a*b*を入力して追加...</source>
        <translation>Add from typed L*a*b*...</translation>
    </message>
    <message>
        <source>チェックした試料を判定</source>
        <translation>Judge checked samples</translation>
    </message>
    <message>
        <source>1試料の測定回数</source>
        <translation>Readings per sample</translation>
    </message>
    <message>
        <source>確認しない</source>
        <translation>Don't ask</translation>
    </message>
    <message>
        <source>試料がチェックされていません。</source>
        <translation>No samples are checked.</translation>
    </message>
    <message>
        <source>PNGで保存...</source>
        <translation>Save as PNG...</translation>
    </message>
    <message>
        <source>SVGで保存...</source>
        <translation>Save as SVG...</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Standards</translation>
    </message>
    <message>
        <source>期間</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>標準の名前:</source>
        <translation>Name of the standard:</translation>
    </message>
    <message>
        <source>日時</source>
        <translation>Date/time</translation>
    </message>
    <message>
        <source>ばらつき</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source> (削除済み)</source>
        <translation> (deleted)</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Warn</translation>
    </message>
    <message>
        <source>条件: </source>
        <translation>Conditions: </translation>
    </message>
    <message>
        <source>式: </source>
        <translation>Formula: </translation>
    </message>
    <message>
        <source>    許容差 ΔE %1    注意 %2 %</source>
        <translation>    Limit ΔE %1    Warn at %2 %</translation>
    </message>
    <message>
        <source>メモ: </source>
        <translation>Note: </translation>
    </message>
    <message>
        <source>件数 %1    平均 %2    標準偏差 %3    最小 %4    最大 %5    合格 %6    注意 %7    不合格 %8</source>
        <translation>Count %1    Mean %2    SD %3    Min %4    Max %5    Pass %6    Warn %7    Fail %8</translation>
    </message>
    <message>
        <source>標準にする試料が表示されていません。</source>
        <translation>No sample is shown to make a standard from.</translation>
    </message>
    <message>
        <source>書き込めませんでした: </source>
        <translation>Could not write: </translation>
    </message>
    <message>
        <source>標準の編集</source>
        <translation>Edit standard</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>メモ</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>条件 (主)</source>
        <translation>Condition (main)</translation>
    </message>
    <message>
        <source>条件</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>式 (76, 94g, 94t, cmc:l:c, 00:kL:kC:kH)</source>
        <translation>Formula (76, 94g, 94t, cmc:l:c, 00:kL:kC:kH)</translation>
    </message>
    <message>
        <source>ΔE 許容差</source>
        <translation>ΔE limit</translation>
    </message>
    <message>
        <source>注意 (許容差の %)</source>
        <translation>Warn at (% of limit)</translation>
    </message>
    <message>
        <source>MI 許容差</source>
        <translation>MI limit</translation>
    </message>
    <message>
        <source>式が読めません: </source>
        <translation>Formula not understood: </translation>
    </message>
    <message>
        <source>ΔE 許容差が数値ではありません</source>
        <translation>The ΔE limit is not a number</translation>
    </message>
    <message>
        <source>注意の割合が数値ではありません</source>
        <translation>The warning percentage is not a number</translation>
    </message>
    <message>
        <source>ΔL* は LO:HI で指定してください</source>
        <translation>Enter ΔL* as LO:HI</translation>
    </message>
    <message>
        <source>ΔC*ab は LO:HI で指定してください</source>
        <translation>Enter ΔC*ab as LO:HI</translation>
    </message>
    <message>
        <source>ΔH*ab は LO:HI で指定してください</source>
        <translation>Enter ΔH*ab as LO:HI</translation>
    </message>
    <message>
        <source>Δa* は LO:HI で指定してください</source>
        <translation>Enter Δa* as LO:HI</translation>
    </message>
    <message>
        <source>Δb* は LO:HI で指定してください</source>
        <translation>Enter Δb* as LO:HI</translation>
    </message>
    <message>
        <source>MI 許容差が数値ではありません</source>
        <translation>The MI limit is not a number</translation>
    </message>
    <message>
        <source>L*a*b* の標準色</source>
        <translation>Standard from L*a*b*</translation>
    </message>
    <message>
        <source>条件 (例 D65/10)</source>
        <translation>Condition (e.g. D65/10)</translation>
    </message>
    <message>
        <source>名前、L*、a*、b*、条件を確かめてください。</source>
        <translation>Check the name, L*, a*, b* and condition.</translation>
    </message>
    <message>
        <source>%1回目の測定を行います（全%2回）。</source>
        <translation>Taking reading %1 of %2.</translation>
    </message>
    <message>
        <source>外れた測定値があります（%1回目）。</source>
        <translation>Reading %1 is out of line.</translation>
    </message>
    <message>
        <source>品質管理... (F9)</source>
        <translation>Quality control... (F9)</translation>
    </message>
    <message>
        <source>品質管理レポート(PDF)を保存...</source>
        <translation>Save QC report (PDF)...</translation>
    </message>
    <message>
        <source>一覧をCSVで保存...</source>
        <translation>Save table as CSV...</translation>
    </message>
    <message>
        <source>%1件を書き出しました: </source>
        <translation>Wrote %1 files: </translation>
    </message>
    <message>
        <source>外れた測定値があります（%1、%2回目）。</source>
        <translation>Readings %1 and %2 are out of line.</translation>
    </message>
    <message>
        <source>外れた測定値があります（%1、%2、%3回目）。</source>
        <translation>Readings %1, %2 and %3 are out of line.</translation>
    </message>
    <message>
        <source>外れた測定値があります（%1、%2、%3、%4回目）。</source>
        <translation>Readings %1, %2, %3 and %4 are out of line.</translation>
    </message>
    <message>
        <source>前回BackUpに保存できなかった本体のデータが%1件、プログラムフォルダに残っています。</source>
        <translation>%1 records of the instrument that an earlier run could not store into BackUp are kept in the program folder.</translation>
    </message>
    <message>
        <source>BackUpに保存しますか？</source>
        <translation>Store them into BackUp now?</translation>
    </message>
    <message>
        <source>BackUpに保存できなかった本体のデータ%1件は、次のファイルに残しました：</source>
        <translation>%1 records of the instrument could not be stored into BackUp. They are kept in this file:</translation>
    </message>
    <message>
        <source>次の起動時、または orvane-cli repair でBackUpに保存できます。</source>
        <translation>The next start, or orvane-cli repair, stores them into BackUp.</translation>
    </message>
    <message>
        <source>BackUpに保存できなかった本体のデータ%1件は、ファイルにも残せませんでした。</source>
        <translation>%1 records of the instrument could not be stored into BackUp, nor kept in a file.</translation>
    </message>
    <message>
        <source>(本体データ%1件目)</source>
        <translation>(record %1 of the instrument)</translation>
    </message>
    <message>
        <source>本体データの移動が途中で終わりました。</source>
        <translation>The move of the instrument's memory ended part way.</translation>
    </message>
</context>
</TS>
